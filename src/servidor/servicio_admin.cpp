/*
 * Answers the admin listener. responder checks that the request was read whole, authorizes the
 * token, accepts only GET and splits the target into path and query. pagina checks the path,
 * writes what the tracker gathered into the store, then reads every node's figures once and
 * renders the page the path asks for. Any exception from the store or the tracker becomes a 500
 * with its message.
 */
#include "servidor/servicio_admin.h"

#include <algorithm>

#include "http/firma.h"
#include "http/porciento.h"
#include "servidor/vistas_estado.h"

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kTexto = "text/plain; charset=utf-8";

std::string respuesta(int codigo, const std::string& tipo, const std::string& cuerpo,
                      const std::string& extra = "") {
    // The extra text is placed as is before the blank line, so it must end in its own CR LF, as
    // the WWW-Authenticate header does.
    return "HTTP/1.0 " + std::to_string(codigo) + " " + textoDeEstado(codigo) +
           "\r\nContent-Type: " + tipo + "\r\nContent-Length: " + std::to_string(cuerpo.size()) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n" + extra + "\r\n" + cuerpo;
}

}  // namespace

ServicioAdmin::ServicioAdmin(AlmacenCentral& almacen, SeguimientoNodos& seguimiento,
                             const MetricasProceso& metricas, AjustesAdmin ajustes,
                             RelojCentral reloj)
    : almacen_(almacen),
      seguimiento_(seguimiento),
      metricas_(metricas),
      ajustes_(std::move(ajustes)),
      reloj_(std::move(reloj)) {}

std::string ServicioAdmin::responder(const LectorPeticion& peticion) {
    if (peticion.estado() != EstadoPeticion::Completa)
        return respuesta(peticion.codigoError() ? peticion.codigoError() : 400, kTexto,
                         peticion.motivo() + "\n");
    if (!autorizada(peticion))
        return respuesta(401, kTexto, "Falta el token de administracion o no es el correcto\n",
                         "WWW-Authenticate: Bearer realm=\"sincronizador\"\r\n");
    if (peticion.metodo() != "GET") return respuesta(405, kTexto, "Solo se acepta GET\n");
    const std::string& destino = peticion.ruta();
    // Without '?', find gives npos: substr(0, npos) is the whole target and the query is empty.
    const std::size_t pregunta = destino.find('?');
    try {
        const Pagina p = pagina(destino.substr(0, pregunta),
                                pregunta == std::string::npos ? "" : destino.substr(pregunta + 1));
        return respuesta(p.codigo, p.tipo, p.cuerpo);
    } catch (const std::exception& e) {
        return respuesta(500, kTexto, std::string("Error del almacen: ") + e.what() + "\n");
    }
}

// The token compared through its hash, so that the time taken tells nothing of it.
bool ServicioAdmin::autorizada(const LectorPeticion& peticion) const {
    // An empty token means no authorization is asked for.
    if (ajustes_.token.empty()) return true;
    const std::string dado = peticion.cabecera("Authorization");
    // The header must be exactly "Bearer " followed by the token: another case of "Bearer" or
    // extra spaces do not match.
    return sha256Hex(dado) == sha256Hex("Bearer " + ajustes_.token);
}

ServicioAdmin::Pagina ServicioAdmin::pagina(const std::string& ruta, const std::string& consulta) {
    const std::string kNodo = "/estado/";
    // rfind(kNodo, 0) == 0 is a prefix test. "/estado/" itself passes both tests and is served as
    // the overview before any node lookup.
    const bool conocida = ruta == "/estado" || ruta == "/estado/" || ruta == "/estado.json" ||
                          ruta == "/metrics" || (ruta.rfind(kNodo, 0) == 0);
    // An unknown path answers before volcar, so it never writes to the store.
    if (!conocida) return {404, kTexto, "No existe " + ruta + "\n"};
    // A failure here throws and reaches responder's catch, which answers 500.
    seguimiento_.volcar(almacen_);  // what this relay saw, in the store before it is read
    Panorama panorama{{}, reloj_(), ajustes_.umbrales};
    panorama.nodos = almacen_.figurasDeNodos(panorama.ahora);
    if (ruta == "/estado.json")
        return {200, "application/json; charset=utf-8", estadoJson(panorama)};
    if (ruta == "/metrics")
        return {200, "text/plain; version=0.0.4; charset=utf-8",
                metricasPrometheus(panorama, metricas_)};
    if (ruta == "/estado" || ruta == "/estado/")
        return {200, kHtml, paginaEstado(panorama, consulta == "orden=estado")};
    const std::string enRuta = ruta.substr(kNodo.size());
    // A name that does not percent-decode is looked up as written.
    const std::string nodo = decodificarPorciento(enRuta).value_or(enRuta);
    const auto n = std::find_if(panorama.nodos.begin(), panorama.nodos.end(),
                                [&nodo](const FigurasNodo& f) { return f.nodo == nodo; });
    // A name not among the store's nodes gets an HTML 404 page rather than plain text.
    if (n == panorama.nodos.end()) return {404, kHtml, paginaNodoDesconocido(nodo)};
    return {200, kHtml, paginaNodo(*n, almacen_.rechazosDe(nodo), panorama)};
}
