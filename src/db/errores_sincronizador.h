// What the synchroniser could not apply or store, kept in ERRORES_SINCRONIZADOR across restarts:
// queue rows and received records that keep failing, and the steps skipped in continue-on-error
// mode. Nothing is lost without an entry here that a person can see and act on.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ado/conexion.h"

// Where the failure happened: applying a queue row, or storing a received record.
enum class EtapaError { aplicacion, recepcion };

// One failure of a queue row (keyed by its ID) or of a received record (keyed by its server id).
struct FalloSincronizacion {
    EtapaError etapa = EtapaError::aplicacion;
    long idCola = 0;         // the queue row; 0 for a received record
    std::string idServidor;  // the server's id of the record (Campo40 of a received row)
    int tabla = 0;
    std::string origen;  // the node that sent the row
    long numero = 0;     // the error
    std::string descripcion;
};

// One entry of the table, as people see it.
struct EntradaError {
    long id = 0;  // the entry's own number
    EtapaError etapa = EtapaError::aplicacion;
    std::string estado;          // "fallando", "apartada", "omitido" or "descartada"
    std::optional<long> idCola;  // the queue row, for an entry of the apply pass
    std::string idServidor;
    int tabla = 0;
    std::string origen;
    long intentos = 0;
    long numero = 0;
    std::string descripcion;
    double primera = 0, ultima = 0;  // date serials
    std::string registro;            // a kept record's JSON text
};

const char* nombreEtapa(EtapaError etapa);

class ErroresSincronizador {
  public:
    explicit ErroresSincronizador(Conexion& conexion) : conexion_(conexion) {}

    // Counts one more failure of the row or record (its entry is made by the first one) and
    // records the error and the time. Returns the failures counted so far.
    long anotarFallo(const FalloSincronizacion& fallo);
    // The row or record is set aside: the apply pass skips it, the receiving side keeps the
    // record's JSON text (`registro`) instead of storing it in the queue.
    void apartar(const FalloSincronizacion& fallo, const std::string& registro = {});
    // Whether the record (by its server id) is kept here, set aside.
    bool registroApartado(const std::string& idServidor);
    // The row or record succeeded: its count of failures is dropped.
    void olvidar(const FalloSincronizacion& fallo);
    // Whether any row or record of that stage is counting failures or set aside.
    bool hayAbiertas(EtapaError etapa);
    // The IDs of the queue rows set aside, which the apply pass skips.
    std::set<long> filasApartadas();
    // A step of an applier that failed and was skipped in continue-on-error mode.
    void anotarOmitido(const FalloSincronizacion& fallo);

    // The entries in `estado` ("apartada", "omitido", ...), oldest first.
    std::vector<EntradaError> entradas(const std::string& estado);
    std::optional<EntradaError> entrada(long id);
    long cuantas(const std::string& estado);
    // The entry ends for good: it stays, "descartada", with the time.
    void descartar(long id);
    // The entry counts again from 0, keeping its number: the apply pass tries its queue row
    // again (`idCola`, when given, names the row a kept record was stored in), and a failure
    // counts under the same number; a success ends the entry.
    void reabrir(long id, std::optional<long> idCola = std::nullopt);

  private:
    Conexion& conexion_;
};
