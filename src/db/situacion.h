// How a branch stands, in one value: what waits to be sent and to be applied, what was set aside
// or skipped, and the node's last successes and last error.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "db/errores_sincronizador.h"
#include "db/estado_sincronizacion.h"

// The apply passes stopped by a row that keeps failing, and when that row will be set aside.
struct PasadaDetenida {
    double desde = 0;                  // the first stop since a pass last ran to its end
    std::optional<EntradaError> fila;  // the row that stops them now, counting its failures
    long intentosPermitidos = 0;
    // From this time on the row is set aside at its next failure, once it has failed
    // intentosPermitidos times.
    double apartadaDesde = 0;
};

// The three counts of a branch alone, read in one statement: what each request tells the relay.
struct ConteosNodo {
    long porEnviar = 0;   // as SituacionNodo::salidaPendientes
    long porAplicar = 0;  // as SituacionNodo::entradaPendientes
    long apartadas = 0;   // as SituacionNodo::apartadas.size()
};

struct SituacionNodo {
    std::string nodo;
    std::string base;
    // Rows pending for sending (request rows included), in all and by destination.
    long salidaPendientes = 0;
    std::vector<std::pair<std::string, long>> porDestino;
    // The oldest of them, and since when it waits, when the node (or an earlier look at the
    // branch) saw it waiting.
    std::optional<long> masAntiguaId;
    std::optional<double> masAntigua;
    // Received rows the apply pass still has to apply (those set aside are not counted).
    long entradaPendientes = 0;
    std::vector<EntradaError> apartadas;
    std::vector<EntradaError> omitidos;  // empty when they were not asked for
    std::optional<PasadaDetenida> detenida;
    EstadoSincronizacion estado;
};
