// The operator's metrics in Prometheus's text format: one family per figure, a sample per node
// labelled `nodo` and `cliente`, and the relay process's requests and their time.
#include <algorithm>
#include <charconv>
#include <functional>
#include <limits>

#include "servidor/vistas_estado.h"

namespace {

// A label's value: backslash, double quote and line feed escaped, as the format asks.
std::string etiqueta(std::string_view texto) {
    // Only backslash, double quote and line feed are escaped; every other byte, multibyte UTF-8
    // included, passes unchanged.
    std::string r;
    for (const char c : texto) {
        if (c == '\\' || c == '"')
            r.append({'\\', c});
        else if (c == '\n')
            r += "\\n";
        else
            r += c;
    }
    return r;
}

std::string valor(double v) {
    // Positive infinity is written as +Inf, Prometheus's spelling; to_chars gives the shortest
    // decimal that reads back to the same double, e.g. 0.025 prints as 0.025.
    if (v == std::numeric_limits<double>::infinity()) return "+Inf";
    char texto[32];
    const auto fin = std::to_chars(texto, texto + sizeof texto, v).ptr;
    return std::string(texto, fin);
}

// Builds the whole exposition text: each family writes its HELP and TYPE lines once, followed by
// its samples, and texto is called on an rvalue to move the buffer out.
class Escritor {
  public:
    void familia(const char* nombre, const char* tipo, const char* ayuda) {
        texto_ += std::string("# HELP ") + nombre + " " + ayuda + "\n# TYPE " + nombre + " " +
                  tipo + "\n";
    }
    void muestra(const std::string& nombre, const std::string& etiquetas, double v) {
        // A sample with no labels, such as the histogram's _sum and _count, is written without
        // braces.
        texto_ += nombre + (etiquetas.empty() ? "" : "{" + etiquetas + "}") + " " + valor(v) + "\n";
    }
    std::string texto() && { return std::move(texto_); }

  private:
    std::string texto_;
};

// The label pair shared by every per-node sample, with the idSyA and the client escaped.
std::string delNodo(const FigurasNodo& n) {
    return "nodo=\"" + etiqueta(n.nodo) + "\",cliente=\"" + etiqueta(n.cliente) + "\"";
}

// Writes one family header, then one sample per node in panorama order; a node whose extractor
// returns nullopt is skipped, so a family can have fewer samples than there are nodes.
void porNodo(Escritor& e, const Panorama& p, const char* nombre, const char* tipo,
             const char* ayuda, const std::function<std::optional<double>(const FigurasNodo&)>& v) {
    e.familia(nombre, tipo, ayuda);
    for (const FigurasNodo& n : p.nodos)
        if (const auto x = v(n)) e.muestra(nombre, delNodo(n), *x);
}

// The age is clamped at zero, so a time a little after ahora gives 0 rather than a negative value;
// e.g. desde 90 and ahora 100 give 10.
std::optional<double> edad(const std::optional<double>& desde, double ahora) {
    if (!desde) return std::nullopt;
    return std::max(0.0, ahora - *desde);
}

void metricasDeNodos(Escritor& e, const Panorama& p) {
    const double ahora = p.ahora;
    porNodo(e, p, "sincronizador_nodo_pendientes", "gauge",
            "Filas que el central guarda para el nodo sin su acuse.",
            [](const FigurasNodo& n) { return double(n.pendientes); });
    // No pending row gives 0 rather than nullopt, so every node has a sample in this family.
    porNodo(
        e, p, "sincronizador_nodo_pendiente_mas_antigua_segundos", "gauge",
        "Segundos que espera la fila mas antigua guardada para el nodo (0: ninguna).",
        [ahora](const FigurasNodo& n) { return edad(n.pendienteMasAntigua, ahora).value_or(0); });
    // A node never heard from gets +Inf, which is greater than any finite threshold.
    porNodo(
        e, p, "sincronizador_nodo_ultimo_contacto_segundos", "gauge",
        "Segundos desde la ultima peticion del nodo (+Inf: ninguna).",
        [ahora](const FigurasNodo& n) {
            return edad(n.ultimaPeticion, ahora).value_or(std::numeric_limits<double>::infinity());
        });
    // The three health families leave out the nodes that never reported health.
    porNodo(e, p, "sincronizador_nodo_apartadas", "gauge",
            "Entradas apartadas que informo el nodo (solo nodos con clave).",
            [](const FigurasNodo& n) -> std::optional<double> {
                if (!n.salud) return std::nullopt;
                return double(n.salud->salud.apartadas);
            });
    porNodo(e, p, "sincronizador_nodo_por_enviar", "gauge",
            "Filas por enviar que informo el nodo (solo nodos con clave).",
            [](const FigurasNodo& n) -> std::optional<double> {
                if (!n.salud) return std::nullopt;
                return double(n.salud->salud.porEnviar);
            });
    porNodo(e, p, "sincronizador_nodo_por_aplicar", "gauge",
            "Filas por aplicar que informo el nodo (solo nodos con clave).",
            [](const FigurasNodo& n) -> std::optional<double> {
                if (!n.salud) return std::nullopt;
                return double(n.salud->salud.porAplicar);
            });
    porNodo(e, p, "sincronizador_nodo_entregadas_sin_acuse", "gauge",
            "Filas entregadas al nodo cuyo acuse no llego.",
            [](const FigurasNodo& n) { return double(n.entregadasSinAcuse); });
    // enviadasTotal and rechazos only grow, hence the counter type; the daily count enviadasHoy is
    // not exported.
    porNodo(e, p, "sincronizador_nodo_enviadas_total", "counter",
            "Filas que el nodo envio y el central tomo (sin acuses).",
            [](const FigurasNodo& n) { return double(n.enviadasTotal); });
    porNodo(e, p, "sincronizador_nodo_rechazos_total", "counter",
            "Peticiones del nodo que el central rechazo.",
            [](const FigurasNodo& n) { return double(n.rechazos); });
    // One sample per node with value 1; its state sits in the estado label as the same word the
    // JSON view uses, blanks and accents included.
    e.familia("sincronizador_nodo_estado", "gauge",
              "1 en el estado del nodo: al dia, atrasada, sin contacto o con apartadas.");
    for (const FigurasNodo& n : p.nodos)
        e.muestra("sincronizador_nodo_estado",
                  delNodo(n) + ",estado=\"" + palabraDe(estadoDe(n, ahora, p.umbrales)) + "\"", 1);
}

void metricasDelProceso(Escritor& e, const MetricasProceso& m) {
    e.familia("sincronizador_peticiones_total", "counter",
              "Peticiones que atendio este proceso, por resultado.");
    // One sample per result, in kResultados order, which matches the indices of porResultado.
    for (std::size_t i = 0; i < MetricasProceso::kResultados.size(); ++i)
        e.muestra("sincronizador_peticiones_total",
                  "resultado=\"" + std::string(MetricasProceso::kResultados[i]) + "\"",
                  double(m.porResultado()[i]));
    e.familia("sincronizador_peticion_segundos", "histogram",
              "Tiempo de cada peticion, de la conexion tomada a la respuesta escrita.");
    const auto acumuladas = m.acumuladas();
    // Buckets are written cumulative; the +Inf bucket is the total count, which is the last
    // cumulative value plus the requests that took more than 10 s.
    for (std::size_t i = 0; i < MetricasProceso::kLimites.size(); ++i)
        e.muestra("sincronizador_peticion_segundos_bucket",
                  "le=\"" + valor(MetricasProceso::kLimites[i]) + "\"", double(acumuladas[i]));
    e.muestra("sincronizador_peticion_segundos_bucket", "le=\"+Inf\"", double(m.cuenta()));
    e.muestra("sincronizador_peticion_segundos_sum", "", m.suma());
    e.muestra("sincronizador_peticion_segundos_count", "", double(m.cuenta()));
}

}  // namespace

// Node families come first, then the process's own; the text ends with a line feed after the last
// sample.
std::string metricasPrometheus(const Panorama& p, const MetricasProceso& proceso) {
    Escritor e;
    metricasDeNodos(e, p);
    metricasDelProceso(e, proceso);
    return std::move(e).texto();
}
