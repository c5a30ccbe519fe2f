// The central relay's store, as a contract two stores keep: the nodes registered with their keys,
// and every queue row the nodes sent, kept once, with whether its addressee acknowledged it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "servidor/figuras_nodo.h"

// A queue row as the relay keeps it: the routing columns and the forty content columns as text.
struct FilaCentral {
    long id = 0;            // the relay's identifier, 64 bits (0 until stored)
    std::string remitente;  // the node whose request brought the row
    long idRemitente = 0;   // the row's ID in the sender's queue
    std::string servicio;
    std::string tabla;
    std::string origen;
    std::string destino;
    std::string funcion;
    std::array<std::string, 40> campos;  // Campo1 .. Campo40
};

// The SHA-256 of a row's content (routing columns and Campo1 .. Campo40, each preceded by its
// length, so that no two rows share a text): the same sender sending the same ID with the same
// hash is the same row.
std::string huellaDe(const FilaCentral& fila);
// A record whose Tabla is not above 0 gets no receipt from the node: it is handed out once.
bool sinAcusePosible(const FilaCentral& fila);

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

// The contract. An object is one connection to its store, used by one thread at a time; several
// objects (threads, processes, machines) may share a PostgreSQL store and keep every promise
// below together. Times are seconds since 1970. A failing store raises std::exception; what a
// raising transaction wrote is undone.
class AlmacenCentral {
  public:
    virtual ~AlmacenCentral() = default;

    // Runs `trabajo` as one transaction: everything it wrote through this object stays, or
    // nothing when it raises. The methods below called outside one are each a transaction.
    virtual void enTransaccion(const std::function<void()>& trabajo) = 0;

    // The registry of nodes. `registrarNodo` adds the node, or gives a registered one the new
    // key (and the name, when not empty); `darDeBaja` says whether the node was registered.
    virtual void registrarNodo(const std::string& idSyA, const std::string& nombre,
                               const std::string& clave, double ahora) = 0;
    virtual bool darDeBaja(const std::string& idSyA) = 0;
    // The registered nodes by idSyA.
    virtual std::vector<NodoRegistrado> nodos() = 0;
    // The node's key; nothing when it is not registered.
    virtual std::optional<std::string> claveDe(const std::string& idSyA) = 0;

    // Stores the row, unless its sender already sent it (same ID and the same content: found
    // by a unique index, whatever the rows before it). True when it was stored now: of two
    // objects storing the same row at once, exactly one. A row addressed to the central server
    // is at the end of its way: it is stored as acknowledged.
    virtual bool guardar(const FilaCentral& fila, double ahora) = 0;
    // The node holds the record `id`: it is not handed to that node again. A receipt that
    // comes twice, to the same object or to two, acknowledges once (the first time is kept).
    virtual ResultadoAcuse acusar(const std::string& nodo, long id, double ahora) = 0;
    // Up to `limite` records addressed to `nodo`, oldest first, that it has not acknowledged
    // and that are due: never handed out, handed out at or before `entregadosAntesDe`, or
    // handed out with no receipt on its way (see `anotarEnvio`). They are marked handed out at
    // `ahora`; those that can get no receipt (`sinAcusePosible`) count as acknowledged. A record
    // being handed out by another object at the same moment is skipped, not waited for.
    virtual std::vector<FilaCentral> entregar(const std::string& nodo, int limite,
                                              double entregadosAntesDe, double ahora) = 0;
    // A setData of `nodo` arrived at `ahora`; `lleno` when it held as many rows as a node sends
    // at most, so that receipts may still wait behind them in its queue. A record handed out
    // before a setData that was not full, and not acknowledged by it, was not kept by the node:
    // it is due again at once. One handed out before full setDatas only waits its time.
    virtual void anotarEnvio(const std::string& nodo, bool lleno, double ahora) = 0;

    // Deletes up to `limite` rows acknowledged before `antesDe`, in one short transaction; the
    // number deleted.
    virtual long retirarAcusadas(double antesDe, int limite) = 0;

    // ---- What the relays saw of each node, for the operator -------------------------------

    // Adds, in one transaction, what a relay saw of each node since it last wrote: the later
    // times win (several relays share the store), counts are added, the health is the latest
    // received, and each node keeps its latest kRechazosGuardados refusals.
    virtual void anotarSeguimiento(const std::map<std::string, ObservacionNodo>& observaciones) = 0;
    // Every node registered, or seen by a relay, with its figures; the rows sent "today" are
    // those of the local day of `ahora`. Ordered by idSyA.
    virtual std::vector<FigurasNodo> figurasDeNodos(double ahora) = 0;
    // The refusals kept for the node, the latest first.
    virtual std::vector<RechazoNodo> rechazosDe(const std::string& nodo) = 0;
};

// Whether `base` names a PostgreSQL store: a URL postgresql:// or postgres://, or a libpq
// connection string (keywords such as "host=... dbname=..."). Anything else is a SQLite path.
bool esBasePostgres(const std::string& base);

// Opens the store `base` names (an empty text: SQLite in memory) and brings its tables to this
// version, creating them the first time. Raises std::exception when it cannot.
std::unique_ptr<AlmacenCentral> abrirAlmacen(const std::string& base);
