// The node's state as its cycle runs: each step's success or failure, and since when the oldest
// outbound row waits, written to the database so that it survives a restart and another program
// (`sincronizador --estado`) can read it: when a step's outcome changes at once, otherwise at most
// once a minute, so that an idle node or a server down for hours does not write at every step.
#pragma once

#include <chrono>
#include <exception>
#include <map>
#include <optional>
#include <string>

#include "comun/cronometro.h"
#include "db/dao_conexion.h"
#include "db/estado_sincronizacion.h"

class RegistroEstado {
  public:
    // An outcome that repeats is written at most this often.
    static constexpr std::chrono::seconds kEscrituraMinima{60};
    // How long a write of the state waits for the database held by another program: the step
    // that reports has waited already, and what is not written now is written with the next one.
    static constexpr int kEsperaEscrituraMs = 100;

    explicit RegistroEstado(DAO_Conexion& dao) : dao_(dao) {}
    // Writes what is still unwritten, waiting for a held database as long as any write does: it
    // is the last chance.
    ~RegistroEstado();
    RegistroEstado(const RegistroEstado&) = delete;
    RegistroEstado& operator=(const RegistroEstado&) = delete;

    // Reads the state the node left at its last run.
    void cargar();
    void exito(PasoCiclo paso);
    void fallo(PasoCiclo paso, long numero, const std::string& descripcion);
    // The failure of an exception: its number and description (0 and its text when it has no
    // number), which --estado shows as "error N: description".
    void fallo(PasoCiclo paso, const std::exception& error);
    // The oldest row of the batch just sent (none when nothing waits to be sent).
    void salidaMasAntigua(std::optional<long> id);
    // Writes the state now, waiting kEsperaEscrituraMs at most for a held database unless
    // `esperar` (a failure to write is left for the next time).
    void guardar(bool esperar = false);

    const EstadoSincronizacion& estado() const { return estado_; }

  private:
    // What a step last came to in this run: a success, or which error.
    struct Resultado {
        bool fallo = false;
        long numero = 0;
        std::string descripcion;
        bool operator==(const Resultado&) const = default;
    };
    // The step's outcome is noted: written now when it differs from the step's last one (or an
    // earlier change is still unwritten), else when a minute has passed since the last write.
    void anotar(PasoCiclo paso, const Resultado& resultado);

    DAO_Conexion& dao_;
    EstadoSincronizacion estado_;
    std::map<PasoCiclo, Resultado> ultimos_;
    bool pendiente_ = false;                               // something is not written yet
    bool urgente_ = false;                                 // ... and it is a change of outcome
    std::optional<Cronometro::Instante> ultimaEscritura_;  // by the database object's clock
};
