// How a node stands, kept in ESTADO_SINCRONIZADOR across restarts: when its last getData,
// setData and apply pass succeeded, its last error, and since when its oldest outbound row waits.
#pragma once

#include <optional>
#include <string>

#include "ado/conexion.h"

// The steps of the cycle, by their number.
enum class PasoCiclo { getData = 0, setData = 1, aplicacion = 2 };

struct ErrorDePaso {
    double fecha = 0;  // date serial, local time
    long numero = 0;
    std::string descripcion;
    PasoCiclo paso = PasoCiclo::getData;
};

struct EstadoSincronizacion {
    // The last success of each step (date serials); empty until there is one.
    std::optional<double> getData, setData, aplicacion;
    std::optional<ErrorDePaso> ultimoError;
    bool pasoFallido = false;  // the last step that ran failed
    // The oldest outbound row waiting to be sent, and when the node first saw it waiting.
    std::optional<long> salidaId;
    std::optional<double> salidaVista;
    // Since when failing rows stop the apply passes (none since a pass last ran to its end).
    // Written by the apply pass alone.
    std::optional<double> pasadaDetenida;

    void exito(PasoCiclo paso, double fecha);
    void fallo(PasoCiclo paso, double fecha, long numero, const std::string& descripcion);
};

// The state as last written; an empty state when nothing was written yet.
EstadoSincronizacion leerEstadoSincronizacion(Conexion& conexion);
// Writes the state (one row) but `pasadaDetenida`, in a transaction of its own (3003 while
// another is open).
void guardarEstadoSincronizacion(Conexion& conexion, const EstadoSincronizacion& estado);
// Writes `pasadaDetenida`, inside the caller's transaction.
void guardarPasadaDetenida(Conexion& conexion, const std::optional<double>& desde);
// Notes that outbound row `id` was seen waiting at `fecha` (unless that row is noted already),
// for a look at the branch while no node runs; the rest of the state is kept. The sighting.
double anotarSalidaVista(Conexion& conexion, long id, double fecha);
