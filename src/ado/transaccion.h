// A write transaction as a scope: it begins when the guard is built and is rolled back when the
// guard goes without having been confirmed, on every path out, an exception's included.
#pragma once

#include <memory>

class Conexion;
struct EstadoConexion;

// Use:
//
//     Transaccion t(conexion);
//     conexion.ejecutar(...);  // any number of statements
//     t.confirmar();           // without this line, nothing of the above stays
//
// SQLite gives a transaction up on its own after some failures (a full disk, an I/O error, a
// ROLLBACK conflict clause). The guard then reports it dead (`viva()`), `confirmar` raises 3034
// and the connection refuses every statement (3034) until the guard ends, so that nothing runs
// outside the transaction that its writer believes atomic.
//
// The guard may outlive its connection: closing or destroying the connection rolls the
// transaction back, and the guard then does nothing. It never touches a later transaction of
// the same connection. Not thread-safe, like the connection itself.
class Transaccion {
  public:
    // BEGIN IMMEDIATE: waits for another writer up to the busy time-out (then 3218). Raises
    // 3003 when the connection already has a transaction, 3704 when it is closed.
    explicit Transaccion(Conexion& conexion);
    // Rolls back unless confirmed. Never raises.
    ~Transaccion();
    Transaccion(const Transaccion&) = delete;
    Transaccion& operator=(const Transaccion&) = delete;

    // COMMIT. Raises 3034 when the transaction is no longer open (SQLite gave it up, the
    // connection was closed, or it was confirmed already), and the database's error when COMMIT
    // fails; the guard then still rolls back when it goes.
    void confirmar();
    // The transaction is open: not confirmed, not given up by SQLite, connection still open.
    bool viva() const;

  private:
    std::shared_ptr<EstadoConexion> estado_;
    unsigned long numero_;
};
