// The program's window, the user interface the core reaches: the information lines, the console,
// the pause button, the socket's state, the tray's pictures, and how the branch stands.
#pragma once

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "app/frmapartadas.h"
#include "app/opciones.h"
#include "app/resumen_nodo.h"
#include "app/sincronizador.h"
#include "comun/interfaz.h"
#include "tray/area_notificacion.h"

class frmSincronizador : public QWidget, public Interfaz {
    Q_OBJECT

  public:
    frmSincronizador(std::unique_ptr<AreaNotificacion> area, const Servidor& servidor,
                     QWidget* parent = nullptr);

    // The start-up of the synchroniser; the window shows its information lines.
    bool arrancar();
    Sincronizador& sincronizador() { return sincronizador_; }

    // Appends the message and a line break to the console and keeps its end in view.
    void escribirConsola(const std::string& mensaje);

    void mensaje(const std::string& texto) override;
    void consola(const std::string& texto) override { escribirConsola(texto); }
    void portapapeles(const std::string& texto) override;
    void procesarEventos() override;

  protected:
    void closeEvent(QCloseEvent* evento) override;

  private:
    void colocarControles();
    void Command1_Click();
    void cmdApartadas_Click();
    // Reads how the branch stands: the status line, the tray's notice and the dialog's list.
    void actualizarSituacion();
    // Writes the status line again, with the time since the last exchange as it is now.
    void mostrarEstado();

    QLabel lblDatos;
    QPushButton Command1;
    QPlainTextEdit txtConsole;
    QLabel lblState;
    QLabel pctDisconected;
    QLabel pctConected;
    QLabel pctOK;
    QLabel pctError;
    QLabel lblSituacion;
    QPushButton cmdApartadas;
    QTimer timerSituacion;  // the status line's clock: it writes the line again, reads nothing
    Sincronizador sincronizador_;
    ResumenNodo resumen_;
    frmApartadas frmApartadas_;
};
