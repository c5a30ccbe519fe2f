// The central relay's store: every queue row the nodes sent, kept once, with whether the node it
// is addressed to has acknowledged it and when it was last handed to that node.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ado/conexion.h"

// A queue row as the relay keeps it: the routing columns and the forty content columns as text.
struct FilaCentral {
    long id = 0;            // the relay's identifier (0 until stored)
    std::string remitente;  // the node whose request brought the row
    long idRemitente = 0;   // the row's ID in the sender's queue
    std::string servicio;
    std::string tabla;
    std::string origen;
    std::string destino;
    std::string funcion;
    std::array<std::string, 40> campos;  // Campo1 .. Campo40
};

class AlmacenCentral {
  public:
    // An empty path or ":memory:" keeps the rows in memory, until the program stops; any other
    // path is a SQLite file, created with its table the first time.
    explicit AlmacenCentral(const std::string& ruta);

    // Runs `trabajo` as one transaction: everything it wrote stays, or nothing when it raises.
    void enTransaccion(const std::function<void()>& trabajo);

    // Stores the row, unless its sender already sent it: same ID and the same content. True
    // when it was stored now.
    bool guardar(const FilaCentral& fila);
    // The node holds the record: it is not handed to that node again.
    void acusar(const std::string& nodo, long id);
    // Up to `limite` records addressed to `nodo`, oldest first, that it has not acknowledged
    // and that were not handed to it after `entregadosAntesDe`; they are marked handed out
    // at `ahora` (both in seconds).
    std::vector<FilaCentral> entregar(const std::string& nodo, int limite, double entregadosAntesDe,
                                      double ahora);

  private:
    Conexion base_;
};
