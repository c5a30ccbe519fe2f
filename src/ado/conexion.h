// One open SQLite file, spoken to in the Jet (Access) SQL dialect: statements with positional
// parameters, read-only snapshots, updatable sets over one table, and transactions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ado/parametros.h"
#include "ado/recordset.h"
#include "comun/variante.h"

struct EstadoConexion;

class Conexion {
  public:
    // How long a statement waits, by default, for a lock another process holds.
    static constexpr int kEsperaOcupadoMs = 5000;

    Conexion();
    ~Conexion();
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // What the system chose to open the file with; kept so it can be shown and tested.
    // Whatever they say, the file is opened as SQLite.
    std::string Provider;
    std::string Password;

    // Opens an existing database file (3024 when it does not exist, 3343 when it is not a
    // database). WAL journal, synchronous=FULL, busy time-out of several seconds.
    void abrir(const std::string& ruta);
    // Creates a new, empty database file, 0660 whatever the umask (":memory:" makes none);
    // refuses a path that already exists.
    void crear(const std::string& ruta);
    bool abierta() const;
    // How long a statement waits for a lock another process holds before failing with 3218.
    void fijarEsperaOcupado(int milisegundos);
    void cerrar();
    const std::string& ruta() const;

    // Runs a statement that returns no rows; the result is the number of rows it changed.
    // Parameters bind to the "?" markers by position, typed by their run-time type; see
    // `ado/parametros.h` for which elements bind.
    long ejecutar(std::string_view sql, const std::vector<Variante>& parametros = {},
                  UsoParametros uso = UsoParametros::Comando);
    // A read-only snapshot of every row the statement returns.
    Recordset consultar(std::string_view sql, const std::vector<Variante>& parametros = {},
                        UsoParametros uso = UsoParametros::Consulta);
    // An updatable set over a table, named alone or in a one-table SELECT.
    Recordset abrirActualizable(std::string_view sqlOTabla);

    // Transactions are scopes: `Transaccion` (ado/transaccion.h) and, inside one,
    // `PuntoDeGuardado` (ado/punto_de_guardado.h).
    // SQLite holds an open transaction: false once it committed, rolled back or gave it up.
    bool enTransaccion() const;

    // Copies the write-ahead log into the database and truncates it to nothing, freeing its
    // space on the disk. False when it could not (a reader still needs it, or no space to copy).
    bool truncarDiario();
    // Bytes free for this program on the disk that holds the database.
    std::uintmax_t espacioLibre() const;
    // Bytes the write-ahead log takes on the disk.
    std::uintmax_t tamanoDiario() const;

    // The number of the row the last INSERT added.
    long long ultimoRowid() const;

  private:
    friend class Transaccion;
    friend class PuntoDeGuardado;

    // Opens (or creates, by `modo`) the SQLite file and sets the connection up.
    void abrirArchivo(const std::string& ruta, int modo);

    std::shared_ptr<EstadoConexion> estado_;
};
