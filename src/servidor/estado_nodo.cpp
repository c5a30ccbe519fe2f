/*
 * Decides how a node stands from its figures and the thresholds, and names each state twice: as a
 * word for people and as a key without blanks or accents. estadoDe tests the gravest state first,
 * so a node that is both without contact and late reports sin contacto.
 */
#include "servidor/estado_nodo.h"

EstadoNodo estadoDe(const FigurasNodo& n, double ahora, const Umbrales& u) {
    // With no request yet, contact falls back to registration: alta 1000, ahora 1700 and
    // sinContacto 600 give 700 > 600, so the state is sin contacto.
    const double contacto = n.ultimaPeticion.value_or(n.alta);
    if (ahora - contacto > u.sinContacto) return EstadoNodo::sinContacto;
    if (n.pendienteMasAntigua && ahora - *n.pendienteMasAntigua > u.atraso)
        return EstadoNodo::atrasada;
    if (n.salud && n.salud->salud.apartadas > 0) return EstadoNodo::conApartadas;
    return EstadoNodo::alDia;
}

const char* palabraDe(EstadoNodo estado) {
    switch (estado) {
        case EstadoNodo::alDia:
            return "al día";
        case EstadoNodo::conApartadas:
            return "con apartadas";
        case EstadoNodo::atrasada:
            return "atrasada";
        case EstadoNodo::sinContacto:
            return "sin contacto";
    }
    return "";
}

const char* claveDe(EstadoNodo estado) {
    switch (estado) {
        case EstadoNodo::alDia:
            return "al-dia";
        case EstadoNodo::conApartadas:
            return "con-apartadas";
        case EstadoNodo::atrasada:
            return "atrasada";
        case EstadoNodo::sinContacto:
            return "sin-contacto";
    }
    return "";
}
