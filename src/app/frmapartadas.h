// The dialog of what was set aside or skipped, with each entry's error, and what a person does
// with an entry: try it again, or discard it for good.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <functional>
#include <string>
#include <vector>

#include "db/dao_conexion.h"
#include "db/situacion.h"

class frmApartadas : public QDialog {
    Q_OBJECT

  public:
    explicit frmApartadas(DAO_Conexion& dao, QWidget* parent = nullptr);

    // Lists the entries set aside, then the steps skipped; the selected entry stays selected
    // while it is listed.
    void mostrar(const SituacionNodo& situacion);
    // The database could not be read: says so, and the list stays as it was.
    void mostrarError(const std::string& linea);

  signals:
    // An entry was retried or discarded, or the attempt failed: the branch must be read again.
    void cambiado();

  private:
    void colocarControles();
    void llenarFila(int fila, const EntradaError& entrada);
    const EntradaError* seleccionada() const;
    // The chosen entry's whole error, and the buttons that act on it.
    void mostrarElegida();
    void reintentar();
    // Asks first: what a discarded entry brings never reaches the branch.
    void descartar();
    bool confirmarDescarte(const EntradaError& entrada);
    // Runs the action on entry `id` and shows the sentence it returns, or its error.
    void actuar(long id, const std::function<std::string(long id)>& accion);

    DAO_Conexion& dao_;
    std::vector<EntradaError> entradas_;  // the list's rows, in order
    QLabel lblResumen;
    QTableWidget tblApartadas;
    QLabel lblDetalle;
    QLabel lblResultado;
    QPushButton cmdReintentar;
    QPushButton cmdDescartar;
    QPushButton cmdCerrar;
};
