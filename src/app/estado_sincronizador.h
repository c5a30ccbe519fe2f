// The state that the cycle and the exchange share: the next step, the busy flag and its tick
// count, the outcome of the last connection attempt, and the answer received so far.
#pragma once

#include <cstdint>
#include <string>

#include "db/estado_sincronizacion.h"

struct EstadoSincronizador {
    PasoCiclo estado = PasoCiclo::getData;  // the next step of the cycle
    bool ocupado = false;                   // an exchange holds the connection
    bool errorConexion = false;             // the last connection attempt failed
    int16_t ticksOcupado = 0;               // ticks counted while busy
    std::string bufferRespuesta;  // bytes received (Windows-1252) since the connection opened
};
