// The relay's embedded store: SQLite through ado/Conexion, a file (with the node's durability,
// synchronous=FULL and WAL) or memory. One writer, as SQLite has: one relay process, one
// connection, its requests one at a time.
#pragma once

#include <string>

#include "ado/conexion.h"
#include "servidor/almacen_central.h"

class AlmacenSqlite : public AlmacenCentral {
  public:
    // An empty path or ":memory:" keeps the rows in memory, until the program stops; any other
    // path is a SQLite file, created with its tables the first time. A store made by an earlier
    // version is brought up to date when it is opened, keeping its rows.
    explicit AlmacenSqlite(const std::string& ruta);

    void enTransaccion(const std::function<void()>& trabajo) override;
    void registrarNodo(const std::string& idSyA, const std::string& nombre,
                       const std::string& clave, double ahora) override;
    bool darDeBaja(const std::string& idSyA) override;
    std::vector<NodoRegistrado> nodos() override;
    std::optional<std::string> claveDe(const std::string& idSyA) override;
    bool guardar(const FilaCentral& fila, double ahora) override;
    ResultadoAcuse acusar(const std::string& nodo, long id, double ahora) override;
    std::vector<FilaCentral> entregar(const std::string& nodo, int limite, double entregadosAntesDe,
                                      double ahora) override;
    void anotarEnvio(const std::string& nodo, bool lleno, double ahora) override;
    long retirarAcusadas(double antesDe, int limite) override;
    // In almacen_sqlite_seguimiento.cpp.
    void anotarSeguimiento(const std::map<std::string, ObservacionNodo>& observaciones) override;
    std::vector<FigurasNodo> figurasDeNodos(double ahora) override;
    std::vector<RechazoNodo> rechazosDe(const std::string& nodo) override;

  private:
    void actualizarEsquema(double ahora);
    // From the first version (FILAS alone) to the second (registry, activity, fingerprints).
    void actualizarAVersion1(bool anterior, double ahora);
    // The third: when each row arrived, and the tables of what the relay saw of each node.
    void actualizarAVersion2(double ahora);

    Conexion base_;
};
