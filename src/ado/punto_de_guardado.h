// A unit of work inside a transaction that can fail alone: what it wrote is undone when the
// guard goes without having been released, and the rest of the transaction carries on.
#pragma once

#include <memory>
#include <string>

class Conexion;
struct EstadoConexion;

// Use, inside a `Transaccion`:
//
//     PuntoDeGuardado unidad(conexion);  // SAVEPOINT
//     conexion.ejecutar(...);
//     unidad.liberar();                  // RELEASE: the unit's writes join the transaction
//
// Without `liberar`, the guard undoes the unit (ROLLBACK TO, then RELEASE). Guards nest, and
// must end in the reverse order of their making, as scopes do.
//
// When SQLite gave the whole transaction up (see `Transaccion`), the savepoint is gone with it:
// the guard reports it (`vivo()`), `liberar` raises 3034 and the destructor does nothing. A
// unit that cannot be undone alone takes the whole transaction with it rather than leave half
// its writes in it. Like `Transaccion`, the guard may outlive its connection.
class PuntoDeGuardado {
  public:
    // SAVEPOINT. Raises 3034 when the connection has no open transaction, 3704 when closed.
    explicit PuntoDeGuardado(Conexion& conexion);
    // Undoes the unit unless released. Never raises.
    ~PuntoDeGuardado();
    PuntoDeGuardado(const PuntoDeGuardado&) = delete;
    PuntoDeGuardado& operator=(const PuntoDeGuardado&) = delete;

    // RELEASE: the unit's writes stay in the transaction, to be committed or rolled back with
    // it. Raises 3034 when the savepoint is gone (released already, or the transaction ended).
    void liberar();
    // The savepoint is still there to go back to.
    bool vivo() const;

  private:
    std::shared_ptr<EstadoConexion> estado_;
    unsigned long transaccion_;  // the layer's transaction it belongs to (0: one begun by hand)
    std::string nombre_;
    bool liberado_ = false;
};
