// How a branch stands, written for a person (text) or for a program (one JSON object), and the
// exit status of `sincronizador --estado`: 0 nothing set aside and the last step did not fail.
#pragma once

#include <string>

#include "db/situacion.h"

std::string textoEstado(const SituacionNodo& situacion);
std::string jsonEstado(const SituacionNodo& situacion);
int salidaDeEstado(const SituacionNodo& situacion);

// A date serial as local time, YYYY-MM-DD HH:MM:SS.
std::string fechaLocal(double serial);
// The step of the cycle by its name: getData, setData, aplicacion.
const char* nombrePaso(PasoCiclo paso);
