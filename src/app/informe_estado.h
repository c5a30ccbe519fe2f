// How a branch stands, written for a person (text) or for a program (one JSON object), and the
// exit status of `sincronizador --estado`: 0 nothing set aside, the last step did not fail and
// the exchanges with the server keep up.
#pragma once

#include <optional>
#include <string>

#include "db/situacion.h"

// Whether the branch keeps up with the server at `ahora` (a date serial): nothing when it does;
// otherwise why not (no exchange ever succeeded, the last one failed, or the last success is
// more than `minutos` old).
std::optional<std::string> atraso(const EstadoSincronizacion& estado, double ahora, long minutos);

std::string textoEstado(const SituacionNodo& situacion, const std::optional<std::string>& atraso);
std::string jsonEstado(const SituacionNodo& situacion, const std::optional<std::string>& atraso);
// 0 nothing set aside, the last step did not fail and the branch is not behind; 1 otherwise.
int salidaDeEstado(const SituacionNodo& situacion, const std::optional<std::string>& atraso);

// A date serial as local time, YYYY-MM-DD HH:MM:SS.
std::string fechaLocal(double serial);
// The step of the cycle by its name: getData, setData, aplicacion.
const char* nombrePaso(PasoCiclo paso);
