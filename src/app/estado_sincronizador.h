// The state that the cycle and the exchange share: the next step, the busy flag and its tick
// count, the outcome of the last connection attempt, and the answer received so far.
#pragma once

#include <cstdint>
#include <string>

struct EstadoSincronizador {
    int16_t estado = 0;           // next step of the cycle: 0 getData, 1 setData, 2 apply and purge
    bool ocupado = false;         // an exchange holds the connection
    bool errorConexion = false;   // the last connection attempt failed
    int16_t ticksOcupado = 0;     // ticks counted while busy
    std::string bufferRespuesta;  // bytes received (Windows-1252) since the connection opened
};
