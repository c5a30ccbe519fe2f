/*
 * Builds the report of the --revisar mode. Each node's figures are classified with estadoDe,
 * ordered worst first and counted per state. Then come the summary line, one line per node that is
 * not al día, and the exit status derived from the counts.
 */
#include "servidor/revision.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "comun/reloj.h"
#include "comun/texto.h"

namespace {

std::string desde(double tiempo, double ahora) {
    // The elapsed part is clamped to 0, so a time later than `ahora` reads "hace" zero rather than
    // a negative span.
    return textoLocal(tiempo) + " (hace " +
           transcurrido(std::max(0L, std::lround(ahora - tiempo))) + ")";
}

// Why the node is in its state, in one line; what the node told goes out with its control
// characters written out.
std::string linea(const FigurasNodo& n, EstadoNodo estado, double ahora) {
    std::string l =
        n.nodo + (n.nombre.empty() ? "" : " (" + n.nombre + ")") + ": " + palabraDe(estado) + ", ";
    switch (estado) {
        case EstadoNodo::sinContacto:
            l += n.ultimaPeticion ? "ultima peticion " + desde(*n.ultimaPeticion, ahora)
                                  : "ninguna peticion desde su alta " + desde(n.alta, ahora);
            break;
        case EstadoNodo::atrasada:
            l += std::to_string(n.pendientes) + " filas esperan; la mas antigua desde " +
                 desde(n.pendienteMasAntigua.value_or(ahora), ahora);
            break;
        case EstadoNodo::conApartadas:
            l += std::to_string(n.salud->salud.apartadas) + " entradas apartadas";
            break;
        case EstadoNodo::alDia:
            break;
    }
    if (n.salud && n.salud->salud.error) {
        const ErrorReportado& e = *n.salud->salud.error;
        l += "; ultimo error " + std::to_string(e.numero) + " en " + e.paso + ": " + e.texto;
    }
    if (n.ultimoRechazo) l += "; ultimo rechazo: " + n.ultimoRechazo->motivo;
    return controlesVisibles(l);
}

}  // namespace

int revisarNodos(AlmacenCentral& almacen, const Umbrales& umbrales, double ahora,
                 std::ostream& salida) {
    std::vector<std::pair<EstadoNodo, FigurasNodo>> nodos;
    for (FigurasNodo& n : almacen.figurasDeNodos(ahora))
        nodos.emplace_back(estadoDe(n, ahora, umbrales), std::move(n));
    // Descending order puts the worst first only as long as the enumerators run from best to
    // worst. Being stable keeps the store's order among nodes in the same state.
    std::stable_sort(nodos.begin(), nodos.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // There is one counter per state, indexed by the enumerator's value; the switch in `linea`
    // handles four states.
    std::array<long, 4> cuantos{};
    for (const auto& [estado, n] : nodos) ++cuantos[static_cast<std::size_t>(estado)];
    const auto cuenta = [&cuantos](EstadoNodo e) { return cuantos[static_cast<std::size_t>(e)]; };
    // Any node sin contacto gives 2 whatever the rest. With none, for example 3 atrasadas and 0
    // con apartadas, the result is 1; only all al día gives 0.
    const int salidaFinal = cuenta(EstadoNodo::sinContacto) > 0 ? 2
                            : cuenta(EstadoNodo::atrasada) + cuenta(EstadoNodo::conApartadas) > 0
                                ? 1
                                : 0;
    salida << (salidaFinal == 2   ? "CRITICO"
               : salidaFinal == 1 ? "ATENCION"
                                  : "OK")
           << ": " << nodos.size() << " sucursales, " << cuenta(EstadoNodo::alDia) << " al dia, "
           << cuenta(EstadoNodo::atrasada) << " atrasadas, " << cuenta(EstadoNodo::sinContacto)
           << " sin contacto, " << cuenta(EstadoNodo::conApartadas) << " con apartadas\n";
    for (const auto& [estado, n] : nodos)
        if (estado != EstadoNodo::alDia) salida << linea(n, estado, ahora) << "\n";
    return salidaFinal;
}
