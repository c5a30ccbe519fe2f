// The one word that says how a node stands, from what the relay knows of it: al día, atrasada
// (rows wait for it too long), sin contacto (no request for too long) or con apartadas (it
// reported entries set aside); the worst that holds.
#pragma once

#include "servidor/figuras_nodo.h"

// In order of gravity, the least grave first.
enum class EstadoNodo { alDia, conApartadas, atrasada, sinContacto };

// The thresholds, in seconds (--atraso, --sin-contacto).
struct Umbrales {
    double atraso = 600;
    double sinContacto = 600;
};

// The state at `ahora`. A node that never made a request counts its time without contact from
// its registration.
EstadoNodo estadoDe(const FigurasNodo& nodo, double ahora, const Umbrales& umbrales);

// "al día", "con apartadas", "atrasada", "sin contacto".
const char* palabraDe(EstadoNodo estado);
// The same without blanks nor accents, for machines: "al-dia", "con-apartadas", ...
const char* claveDe(EstadoNodo estado);
