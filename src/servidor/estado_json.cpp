// The operator's JSON view: the same figures as the page, for programs.
#include <cmath>

#include "comun/reloj.h"
#include "json/cadena_json.h"
#include "servidor/vistas_estado.h"

namespace {

// Formats an optional time as a quoted local-time text through textoLocal, or as the literal null
// when it is absent, so every date field in the view is either a string or null.
std::string fecha(const std::optional<double>& segundos) {
    return segundos ? cadenaJson(textoLocal(*segundos)) : "null";
}

// A node that never reported health gets null; the nested ultimoError is null unless the report
// carries an error, whose integer time is converted to double so that fecha can format it.
std::string saludJson(const std::optional<SaludNodo>& salud) {
    if (!salud) return "null";
    const SaludReportada& s = salud->salud;
    std::string error = "null";
    if (s.error)
        error = "{\"numero\": " + std::to_string(s.error->numero) +
                ", \"fecha\": " + fecha(static_cast<double>(s.error->tiempo)) +
                ", \"paso\": " + cadenaJson(s.error->paso) +
                ", \"descripcion\": " + cadenaJson(s.error->texto) + "}";
    return "{\"recibida\": " + fecha(salud->recibida) +
           ", \"porEnviar\": " + std::to_string(s.porEnviar) +
           ", \"porAplicar\": " + std::to_string(s.porAplicar) +
           ", \"apartadas\": " + std::to_string(s.apartadas) + ", \"ultimoError\": " + error + "}";
}

// The state word is computed here from the panorama's time and thresholds with estadoDe, so the
// JSON applies the same rule as the other views; ultimoRechazo is null when the node was never
// refused.
std::string nodoJson(const FigurasNodo& n, const Panorama& p) {
    const std::string rechazo =
        n.ultimoRechazo ? "{\"fecha\": " + fecha(n.ultimoRechazo->en) +
                              ", \"motivo\": " + cadenaJson(n.ultimoRechazo->motivo) + "}"
                        : "null";
    return "{\"nodo\": " + cadenaJson(n.nodo) + ", \"nombre\": " + cadenaJson(n.nombre) +
           ", \"cliente\": " + cadenaJson(n.cliente) +
           ", \"registrado\": " + (n.registrado ? "true" : "false") +
           ", \"estado\": " + cadenaJson(palabraDe(estadoDe(n, p.ahora, p.umbrales))) +
           ", \"pendientes\": " + std::to_string(n.pendientes) +
           ", \"pendienteMasAntigua\": " + fecha(n.pendienteMasAntigua) +
           ", \"ultimoContacto\": " + fecha(n.ultimaPeticion) +
           ", \"ultimoGetData\": " + fecha(n.ultimoGetData) +
           ", \"ultimoSetData\": " + fecha(n.ultimoSetData) +
           ", \"entregadasSinAcuse\": " + std::to_string(n.entregadasSinAcuse) +
           ", \"enviadas\": {\"hoy\": " + std::to_string(n.enviadasHoy) +
           ", \"total\": " + std::to_string(n.enviadasTotal) +
           "}, \"rechazos\": " + std::to_string(n.rechazos) + ", \"ultimoRechazo\": " + rechazo +
           ", \"salud\": " + saludJson(n.salud) + "}";
}

}  // namespace

std::string estadoJson(const Panorama& p) {
    // Thresholds are rounded to whole seconds with lround, e.g. 600.4 is shown as 600.
    std::string json = "{\"generado\": " + fecha(p.ahora) + ", \"umbrales\": {\"atraso\": " +
                       std::to_string(std::lround(p.umbrales.atraso)) +
                       ", \"sinContacto\": " + std::to_string(std::lround(p.umbrales.sinContacto)) +
                       "},\n\"nodos\": [";
    // Each node goes on its own line, with a comma before every node but the first; with no nodes
    // the array closes at once as "[]}".
    for (std::size_t i = 0; i < p.nodos.size(); ++i)
        json += (i ? ",\n  " : "\n  ") + nodoJson(p.nodos[i], p);
    return json + (p.nodos.empty() ? "]}\n" : "\n]}\n");
}
