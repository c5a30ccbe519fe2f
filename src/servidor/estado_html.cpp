// The operator's HTML pages: self-contained (no script, no outside asset), in Spanish, each
// refreshing itself; every text that came from a node is escaped.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "comun/reloj.h"
#include "comun/texto.h"
#include "http/porciento.h"
#include "servidor/vistas_estado.h"

namespace {

const char* const kEstilo =
    "body{font-family:system-ui,sans-serif;margin:1.5em;color:#222}"
    "h1{font-size:1.4em}h2{font-size:1.1em;margin-top:1.5em}"
    "table{border-collapse:collapse;width:100%;font-size:.9em}"
    "th,td{border-bottom:1px solid #ddd;padding:.35em .5em;text-align:left;vertical-align:top}"
    "th{background:#f3f3f3}td.n{text-align:right}"
    ".estado{display:inline-block;padding:.1em .6em;border-radius:1em;color:#fff;"
    "font-weight:bold;white-space:nowrap}"
    ".al-dia{background:#2e7d32}.con-apartadas{background:#ef6c00}"
    ".atrasada{background:#c62828}.sin-contacto{background:#555}"
    "small{color:#666}.resumen span{margin-right:.8em}";

// Escapes the five characters that matter in text and in quoted attributes; for example, a<"b"
// becomes a&lt;&quot;b&quot;.
std::string html(std::string_view texto) {
    std::string r;
    r.reserve(texto.size());
    for (const char c : texto) {
        switch (c) {
            case '&':
                r += "&amp;";
                break;
            case '<':
                r += "&lt;";
                break;
            case '>':
                r += "&gt;";
                break;
            case '"':
                r += "&quot;";
                break;
            case '\'':
                r += "&#39;";
                break;
            default:
                r += c;
        }
    }
    return r;
}

// "hace 3 min 5 s" with the local time as its tooltip; "nunca" when there is no time.
std::string hace(const std::optional<double>& tiempo, double ahora) {
    if (!tiempo) return "<small>nunca</small>";
    // A time slightly after ahora, for example 103 against 100, shows as 0 seconds rather than a
    // negative one.
    const long segundos = std::max(0L, std::lround(ahora - *tiempo));
    return "<span title=\"" + textoLocal(*tiempo) + "\">hace " + transcurrido(segundos) + "</span>";
}

std::string insignia(EstadoNodo estado) {
    return std::string("<span class=\"estado ") + claveDe(estado) + "\">" + palabraDe(estado) +
           "</span>";
}

std::string celda(const std::string& contenido, bool numero = false) {
    return std::string(numero ? "<td class=\"n\">" : "<td>") + contenido + "</td>";
}

std::string numero(long n) {
    return celda(std::to_string(n), true);
}

std::string errorReportado(const std::optional<ErrorReportado>& e) {
    if (!e) return "<small>ninguno</small>";
    return "error " + std::to_string(e->numero) + " en " + html(e->paso) + ", " +
           textoLocal(static_cast<double>(e->tiempo)) + ": " + html(e->texto);
}

// Produces 14 cells, one for each header of kCabeceraTabla; without a health report, the colspan
// of 4 keeps the columns aligned.
std::string filaNodo(const FigurasNodo& n, const Panorama& p) {
    const EstadoNodo estado = estadoDe(n, p.ahora, p.umbrales);
    std::string fila = std::string("<tr data-nodo=\"") + html(n.nodo) + "\" data-estado=\"" +
                       claveDe(estado) + "\">";
    // The node id is percent-encoded in the link and HTML-escaped in the text.
    fila += celda("<a href=\"/estado/" + codificarPorciento(n.nodo) + "\">" + html(n.nodo) +
                  "</a>" + (n.nombre.empty() ? "" : "<br><small>" + html(n.nombre) + "</small>"));
    fila += celda(insignia(estado));
    fila += celda(hace(n.ultimaPeticion, p.ahora)) + celda(hace(n.ultimoGetData, p.ahora)) +
            celda(hace(n.ultimoSetData, p.ahora));
    fila += numero(n.pendientes);
    fila += celda(n.pendienteMasAntigua ? hace(n.pendienteMasAntigua, p.ahora) : "");
    fila += numero(n.entregadasSinAcuse);
    fila += celda(std::to_string(n.enviadasHoy) + " / " + std::to_string(n.enviadasTotal), true);
    fila +=
        celda(std::to_string(n.rechazos) +
              (n.ultimoRechazo ? "<br><small>" + html(n.ultimoRechazo->motivo) + "</small>" : ""));
    if (n.salud) {
        const SaludReportada& s = n.salud->salud;
        fila += numero(s.porEnviar) + numero(s.porAplicar) + numero(s.apartadas) +
                celda(errorReportado(s.error));
    } else {
        fila += "<td colspan=\"4\"><small>no informa (sin clave)</small></td>";
    }
    return fila + "</tr>\n";
}

const char* const kCabeceraTabla =
    "<table><thead><tr><th>Sucursal</th><th>Estado</th><th>Último contacto</th>"
    "<th>Último getData</th><th>Último setData</th><th>Esperan en el central</th>"
    "<th>La más antigua llegó</th><th>Entregadas sin acuse</th><th>Enviadas hoy / total</th>"
    "<th>Rechazos</th><th>Por enviar</th><th>Por aplicar</th><th>Apartadas</th>"
    "<th>Último error</th></tr></thead><tbody>\n";

// The title is inserted as given, so callers escape it; paginaNodo passes html(n.nodo).
std::string inicio(const std::string& titulo, int refresco) {
    return "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">"
           "<meta http-equiv=\"refresh\" content=\"" +
           std::to_string(refresco) + "\"><title>" + titulo + "</title><style>" + kEstilo +
           "</style></head><body>\n";
}

std::string resumen(const Panorama& p) {
    // Indexed by the value of EstadoNodo, so the four states must cast to 0 to 3.
    std::array<long, 4> cuantos{};
    for (const FigurasNodo& n : p.nodos)
        ++cuantos[static_cast<std::size_t>(estadoDe(n, p.ahora, p.umbrales))];
    std::string r = "<p class=\"resumen\">" + std::to_string(p.nodos.size()) + " sucursales: ";
    // The states are listed in a fixed order, whatever order the nodes come in.
    for (const EstadoNodo e : {EstadoNodo::sinContacto, EstadoNodo::atrasada,
                               EstadoNodo::conApartadas, EstadoNodo::alDia})
        r += "<span>" + insignia(e) + " " + std::to_string(cuantos[static_cast<std::size_t>(e)]) +
             "</span>";
    return r + "</p>\n<p><small>Actualizado " + textoLocal(p.ahora) + "; atrasada: su fila más " +
           "antigua espera más de " + std::to_string(std::lround(p.umbrales.atraso)) +
           " s; sin contacto: ninguna petición en " +
           std::to_string(std::lround(p.umbrales.sinContacto)) + " s.</small></p>\n";
}

// The nodes grouped by client, each group and each node in the order asked for.
std::vector<std::vector<const FigurasNodo*>> porCliente(const Panorama& p, bool porEstado) {
    // std::map orders the groups by client name. Within a group, nodes keep the order of p.nodos,
    // and no group is ever empty, so front() is valid.
    std::map<std::string, std::vector<const FigurasNodo*>> grupos;
    for (const FigurasNodo& n : p.nodos) grupos[n.cliente].push_back(&n);
    std::vector<std::vector<const FigurasNodo*>> lista;
    for (auto& [cliente, nodos] : grupos) lista.push_back(std::move(nodos));
    if (!porEstado) return lista;
    // Worse first: a graver state, then a longer wait (no waiting row counts as none at all).
    const auto peor = [&p](const FigurasNodo* a, const FigurasNodo* b) {
        const auto clave = [&p](const FigurasNodo* n) {
            // A node with no waiting row waits 0. For example, with equal state, waits of 300 and
            // 50 seconds put the 300 first.
            return std::pair(static_cast<int>(estadoDe(*n, p.ahora, p.umbrales)),
                             p.ahora - n->pendienteMasAntigua.value_or(p.ahora));
        };
        return clave(a) > clave(b);
    };
    for (auto& nodos : lista) std::stable_sort(nodos.begin(), nodos.end(), peor);
    // Groups are ordered by their first node, which after the sort above is their worst;
    // stable_sort keeps client-name order between ties.
    std::stable_sort(lista.begin(), lista.end(),
                     [&peor](const auto& a, const auto& b) { return peor(a.front(), b.front()); });
    return lista;
}

std::string fila(const char* nombre, const std::string& valor) {
    return std::string("<tr><th>") + nombre + "</th><td>" + valor + "</td></tr>\n";
}

}  // namespace

std::string paginaEstado(const Panorama& p, bool porEstado, int refresco) {
    std::string pagina = inicio("Sincronizador: estado de las sucursales", refresco);
    pagina += "<h1>Estado de las sucursales</h1>\n" + resumen(p);
    pagina += porEstado ? "<p><a href=\"/estado\">Ordenar por sucursal</a></p>\n"
                        : "<p><a href=\"/estado?orden=estado\">Ordenar por estado (las peores "
                          "primero)</a></p>\n";
    // With no nodes, the loop below adds no table.
    if (p.nodos.empty()) pagina += "<p>No hay sucursales registradas.</p>\n";
    for (const auto& nodos : porCliente(p, porEstado)) {
        pagina += "<h2>Cliente " + html(nodos.front()->cliente) + "</h2>\n";
        pagina += kCabeceraTabla;
        for (const FigurasNodo* n : nodos) pagina += filaNodo(*n, p);
        pagina += "</tbody></table>\n";
    }
    return pagina + "</body></html>\n";
}

std::string paginaNodo(const FigurasNodo& n, const std::vector<RechazoNodo>& rechazos,
                       const Panorama& p, int refresco) {
    const EstadoNodo estado = estadoDe(n, p.ahora, p.umbrales);
    std::string pagina = inicio("Sucursal " + html(n.nodo), refresco);
    pagina += "<p><a href=\"/estado\">Todas las sucursales</a></p>\n<h1>Sucursal " + html(n.nodo) +
              (n.nombre.empty() ? "" : " · " + html(n.nombre)) + "</h1>\n";
    pagina += "<p data-estado=\"" + std::string(claveDe(estado)) + "\">" + insignia(estado) +
              "</p>\n<table>\n";
    pagina += fila("Cliente", html(n.cliente));
    // An unregistered node is shown as well, marked as coming from an open server.
    pagina += fila("Registrada", n.registrado ? textoLocal(n.alta) : "no (servidor abierto)");
    pagina += fila("Último contacto", hace(n.ultimaPeticion, p.ahora));
    pagina += fila("Último getData", hace(n.ultimoGetData, p.ahora));
    pagina += fila("Último setData", hace(n.ultimoSetData, p.ahora));
    pagina += fila("Esperan en el central", std::to_string(n.pendientes));
    pagina += fila("La más antigua llegó",
                   n.pendienteMasAntigua ? hace(n.pendienteMasAntigua, p.ahora) : "");
    pagina += fila("Entregadas sin acuse", std::to_string(n.entregadasSinAcuse));
    pagina += fila("Enviadas hoy / en total",
                   std::to_string(n.enviadasHoy) + " / " + std::to_string(n.enviadasTotal));
    pagina += fila("Rechazos en total", std::to_string(n.rechazos));
    pagina += "</table>\n<h2>Lo que informa la sucursal</h2>\n";
    if (n.salud) {
        const SaludReportada& s = n.salud->salud;
        pagina += "<table>\n" + fila("Recibido", hace(n.salud->recibida, p.ahora)) +
                  fila("Por enviar", std::to_string(s.porEnviar)) +
                  fila("Por aplicar", std::to_string(s.porAplicar)) +
                  fila("Apartadas", std::to_string(s.apartadas)) +
                  fila("Último error", errorReportado(s.error)) + "</table>\n";
    } else {
        pagina +=
            "<p>Nada: la sucursal no firma sus peticiones (sin archivo Clave) o aún no "
            "envió ninguna.</p>\n";
    }
    pagina += "<h2>Últimos rechazos</h2>\n";
    if (rechazos.empty())
        pagina += "<p>Ninguno.</p>\n";
    else {
        pagina += "<table><thead><tr><th>Cuándo</th><th>Motivo</th></tr></thead><tbody>\n";
        for (const RechazoNodo& r : rechazos)
            pagina += "<tr><td>" + textoLocal(r.en) + "</td><td>" + html(r.motivo) + "</td></tr>\n";
        pagina += "</tbody></table>\n";
    }
    return pagina + "</body></html>\n";
}

std::string paginaNodoDesconocido(const std::string& nodo) {
    // A fixed 60-second refresh; the unknown id is escaped before it is shown.
    return inicio("Sucursal desconocida", 60) +
           "<p><a href=\"/estado\">Todas las sucursales</a></p>\n<h1>No hay ninguna sucursal " +
           html(nodo) + "</h1>\n</body></html>\n";
}
