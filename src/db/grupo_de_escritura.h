// Writes made in groups: one write transaction holds many units (a queue row applied with its
// mark, a received record with its receipt), and is committed once it has held the database's
// write lock long enough, so that one disk flush serves many rows and the point of sale, which
// writes the same file, never waits long for it.
#pragma once

#include <chrono>
#include <optional>

#include "ado/conexion.h"
#include "ado/transaccion.h"
#include "comun/cronometro.h"

// Use, one unit at a time (each under its own savepoint, see `PuntoDeGuardado`):
//
//     GrupoDeEscritura grupo(conexion, anterior, cronometro);
//     for (...) {
//         grupo.abrir();
//         PuntoDeGuardado unidad(conexion);
//         ...                      // the unit's writes
//         unidad.liberar();
//         if (grupo.unidadHecha()) // the group is old or big enough
//             grupo.confirmar();
//     }
//     grupo.confirmar();           // what is left
//
// Groups that follow one another closely (receiving, marking, the apply pass's groups, the
// purge) make one run of the lock: a group that opens less than kPausa after the last one closed,
// while the run is younger than kRetencion, goes on with it, and is due when the run has held the
// lock kRetencion. A run that reached kRetencion is followed by kPausa of free lock. A writer that
// waits for the lock (the point of sale, with SQLite's busy handler) polls at growing intervals:
// after 0, 1, 3, 8, 18, 33, 53, 78, 103 ms, no two of them more than 25 ms apart in its first
// 100 ms. The free time of kPausa (over 25 ms) after each run thus always holds one of its polls:
// a writer that starts waiting while a run holds the lock gets it within kRetencion, a unit, the
// commit's flush and 25 ms, under 100 ms; and short writes close together cost no pause.
class GrupoDeEscritura {
  public:
    static constexpr std::chrono::milliseconds kRetencion{50};  // a run holds the lock at most
    static constexpr std::chrono::milliseconds kPausa{27};      // free between two runs
    static constexpr int kUnidadesMaximas = 1000;

    // When the connection's previous group ended and when the run it belonged to began, kept by
    // the connection's owner across groups (of one pass, of the next pass, of receiving, of
    // marking, of the purge), so that runs and pauses hold between them.
    struct Anterior {
        std::optional<Cronometro::Instante> cierre;
        Cronometro::Instante inicioRafaga{};
    };

    // The group times itself and waits on `cronometro`.
    GrupoDeEscritura(Conexion& conexion, Anterior& anterior, Cronometro& cronometro)
        : conexion_(conexion), anterior_(anterior), cronometro_(cronometro) {}

    // Begins the transaction unless one is open: going on with the run of the last group, or
    // after a run that reached kRetencion, once the lock has been free for kPausa.
    void abrir();
    bool abierto() const { return transaccion_.has_value(); }
    // The open transaction was given up by SQLite (a full disk, an I/O error): every unit of
    // the group is lost, none was committed.
    bool perdido() const { return transaccion_ && !transaccion_->viva(); }
    // One more unit is in the group. True when the group's run has held the lock for kRetencion
    // or the group holds kUnidadesMaximas units: the caller commits it now, through its own
    // error handling.
    bool unidadHecha();
    // Commits the group (nothing to do when none is open). Raises the database's error; the
    // group is then rolled back.
    void confirmar();
    // Rolls the group back now.
    void descartar();

  private:
    void cerrado();

    Conexion& conexion_;
    std::optional<Transaccion> transaccion_;
    Cronometro::Instante inicio_{};  // of the group's run
    Anterior& anterior_;
    Cronometro& cronometro_;
    int unidades_ = 0;
};
