// The relay's store on PostgreSQL (libpq), for several relay processes, on one machine or
// several, over one database: unique constraints keep each row and each receipt once whichever
// relay gets it, and hand-outs lock the records they take (FOR UPDATE SKIP LOCKED), so that two
// relays never hand a node the same record at once.
#pragma once

#include <string>

#include "servidor/almacen_central.h"
#include "servidor/postgres.h"

class AlmacenPostgres : public AlmacenCentral {
  public:
    // The schema version this code writes, kept in the table ESQUEMA_CENTRAL.
    static constexpr int kVersionEsquema = 1;

    // Connects (a URL postgresql://... or a libpq connection string) and creates the tables,
    // or brings those of an earlier version up to date, under an advisory lock, so that relays
    // starting together do it once. A schema newer than this code is refused: an older relay
    // must not write in it.
    explicit AlmacenPostgres(const std::string& conexion);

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
    // In almacen_postgres_seguimiento.cpp.
    void anotarSeguimiento(const std::map<std::string, ObservacionNodo>& observaciones) override;
    std::vector<FigurasNodo> figurasDeNodos(double ahora) override;
    std::vector<RechazoNodo> rechazosDe(const std::string& nodo) override;

  private:
    void actualizarEsquema();

    ConexionPg base_;
};
