// The central relay's store: the nodes registered with their keys, and every queue row the nodes
// sent, kept once, with whether the node it is addressed to has acknowledged it and when.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ado/conexion.h"
#include "servidor/figuras_nodo.h"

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

// A node of the registry, as listed (its key is never listed).
struct NodoRegistrado {
    std::string idSyA;
    std::string nombre;
    double alta = 0;  // when it was registered or given its last key, in seconds since 1970
};

// What a receipt did to the record it names.
enum class ResultadoAcuse {
    Acusado,   // the record is addressed to the node that sent the receipt: delivered
    Ajeno,     // the record is addressed to another node, or the relay never issued that id
    Retirado,  // the record was acknowledged and has left the store: nothing to do
};

class AlmacenCentral {
  public:
    // An empty path or ":memory:" keeps the rows in memory, until the program stops; any other
    // path is a SQLite file, created with its tables the first time. A store made by an earlier
    // version is brought up to date when it is opened, keeping its rows.
    explicit AlmacenCentral(const std::string& ruta);

    // Runs `trabajo` as one transaction: everything it wrote stays, or nothing when it raises.
    void enTransaccion(const std::function<void()>& trabajo);

    // The registry of nodes. `registrarNodo` adds the node, or gives a registered one the new
    // key (and the name, when not empty); `darDeBaja` says whether the node was registered.
    void registrarNodo(const std::string& idSyA, const std::string& nombre,
                       const std::string& clave, double ahora);
    bool darDeBaja(const std::string& idSyA);
    std::vector<NodoRegistrado> nodos();
    // The node's key; nothing when it is not registered.
    std::optional<std::string> claveDe(const std::string& idSyA);

    // Stores the row, unless its sender already sent it (same ID and the same content: found
    // by an index, whatever the rows before it). True when it was stored now. A row addressed
    // to the central server is at the end of its way: it is stored as acknowledged.
    bool guardar(const FilaCentral& fila, double ahora);
    // The node holds the record `id`: it is not handed to that node again.
    ResultadoAcuse acusar(const std::string& nodo, long id, double ahora);
    // Up to `limite` records addressed to `nodo`, oldest first, that it has not acknowledged
    // and that are due: never handed out, handed out at or before `entregadosAntesDe`, or
    // handed out with no receipt on its way (see `anotarEnvio`). They are marked handed out at
    // `ahora` (times in seconds).
    std::vector<FilaCentral> entregar(const std::string& nodo, int limite, double entregadosAntesDe,
                                      double ahora);
    // A setData of `nodo` arrived at `ahora`; `lleno` when it held as many rows as a node sends
    // at most, so that receipts may still wait behind them in its queue. A record handed out
    // before a setData that was not full, and not acknowledged by it, was not kept by the node:
    // it is due again at once. One handed out before full setDatas only waits its time.
    void anotarEnvio(const std::string& nodo, bool lleno, double ahora);

    // Deletes up to `limite` rows acknowledged before `antesDe`, in one transaction; the number
    // deleted.
    long retirarAcusadas(double antesDe, int limite);

    // ---- What the relay saw of each node, for the operator (almacen_seguimiento.cpp) --------

    // Adds, in one transaction, what a relay saw of each node since it last wrote: the later
    // times win (several relays share the store), counts are added, the health is the latest
    // received, and each node keeps its latest kRechazosGuardados refusals.
    void anotarSeguimiento(const std::map<std::string, ObservacionNodo>& observaciones);
    // Every node registered, or seen by a relay, with its figures; the rows sent "today" are
    // those of the local day of `ahora`. Ordered by idSyA.
    std::vector<FigurasNodo> figurasDeNodos(double ahora);
    // The refusals kept for the node, the latest first.
    std::vector<RechazoNodo> rechazosDe(const std::string& nodo);

  private:
    void actualizarEsquema(double ahora);
    // From the first version (FILAS alone) to the second (registry, activity, fingerprints).
    void actualizarAVersion1(bool anterior, double ahora);
    // The third: when each row arrived, and the tables of what the relay saw of each node.
    void actualizarAVersion2(double ahora);

    Conexion base_;
};
