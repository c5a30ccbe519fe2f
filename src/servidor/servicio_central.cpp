/*
 * Serves the nodes' protocol. responder runs atender, which checks the request, path and method
 * and reads the form from Windows-1252. It then authenticates the signature with revisarFirma and
 * autenticar, dispatches to getData or setData through servir and notes the outcome in the
 * optional tracker. empaquetar signs the answer with the signer's key and nonce, when there is
 * one, and builds the HTTP bytes. revisarCabeceras runs the body-free checks alone, and
 * retirarAcusadas applies the retention to the store.
 */
#include "servidor/servicio_central.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

#include "comun/numeros.h"
#include "comun/texto.h"
#include "comun/windows1252.h"
#include "http/salud.h"
#include "json/analizador.h"
#include "json/cstringbuilder.h"
#include "json/escaparjson.h"

namespace {

// Records go back with Campo1 to Campo39 only; the fortieth is left out.
constexpr int kCamposEntregados = 39;  // the node keeps the relay's id in its Campo40

// What the reader takes of a setData: a row has 47 members, and a few rows more than a node
// sends are read, so that too many of them are counted and refused (413) rather than misread.
const OpcionesJson kLimitesDato = {
    .profundidadMaxima = 8,
    .maximoElementos = static_cast<std::size_t>(ServicioCentral::kFilasPorPeticion + 10) * 64};
// setData looks for this text in the reader's errors to tell an over-long list (413) from bad JSON
// (400).
constexpr std::string_view kDemasiadosValores = "Too many elements";

// The reason goes whole to the node; the log keeps its first line, cut short.
std::string lineaDeBitacora(int codigo, const std::string& motivo) {
    constexpr std::size_t kLargoBitacora = 160;
    // The cut is at the first CR or LF, or at 160 characters, whichever comes first. For "Origen
    // X\r\nmas" the result is "403 Origen X"; with no line break, npos loses to 160.
    return std::to_string(codigo) + " " +
           motivo.substr(0, std::min(motivo.find_first_of("\r\n"), kLargoBitacora));
}

// A member by name; the names of the database's columns may come in another letter case.
const ValorJson* miembro(const DiccionarioJson& fila, std::string_view nombre) {
    // The exact name is tried first, then an ASCII case-insensitive scan where the first member in
    // order that matches wins.
    if (const ValorJson* v = fila.buscar(nombre)) return v;
    const std::string buscado = mayusculasAscii(nombre);
    for (const auto& m : fila.miembros())
        if (mayusculasAscii(m.clave) == buscado) return &m.valor;
    return nullptr;
}

// A member's value as text: absent, Null and Empty are the empty text; nothing for an object
// or an array.
std::optional<std::string> texto(const DiccionarioJson& fila, std::string_view nombre) {
    const ValorJson* v = miembro(fila, nombre);
    // A missing member reads as empty text, not as nothing, so only an object or array value drops
    // a row.
    if (!v) return std::string();
    if (v->esDiccionario() || v->esColeccion()) return std::nullopt;
    return v->escalar().textoONulo();
}

// A whole number written with digits only: of 32 bits (a node's IDs), or of 64 (the relay's).
template <typename Entero = int32_t>
std::optional<long> entero(const std::string& texto) {
    Entero valor = 0;
    const auto [fin, e] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // from_chars takes a leading '-' for signed types, hence the explicit check. Trailing
    // characters ("12a") and values beyond Entero's range also give nothing: "2147483648" fails as
    // int32 but passes as int64.
    if (texto.empty() || texto[0] == '-' || e != std::errc() || fin != texto.data() + texto.size())
        return std::nullopt;
    return valor;
}

// A row of the batch a node sent; nothing when it has no usable ID or a value is not a scalar.
std::optional<FilaCentral> filaRecibida(const ValorJson& elemento, const std::string& remitente) {
    if (!elemento.esDiccionario()) return std::nullopt;
    const DiccionarioJson& d = elemento.diccionario();
    const std::optional<std::string> id = texto(d, "ID");
    const std::optional<long> idRemitente = id ? entero(*id) : std::nullopt;
    // A missing ID reads as "" and fails here, so the row is counted as without ID.
    if (!idRemitente) return std::nullopt;
    FilaCentral f;
    f.remitente = remitente;
    f.idRemitente = *idRemitente;
    std::string* destinos[] = {&f.servicio, &f.tabla, &f.origen, &f.destino, &f.funcion};
    const char* nombres[] = {"Servicio", "Tabla", "Origen", "Destino", "Funcion"};
    for (int i = 0; i < 5; ++i) {
        auto v = texto(d, nombres[i]);
        if (!v) return std::nullopt;
        *destinos[i] = std::move(*v);
    }
    // All 40 fields are read and stored, although only 39 are sent back out.
    for (int i = 0; i < 40; ++i) {
        auto v = texto(d, "Campo" + std::to_string(i + 1));
        if (!v) return std::nullopt;
        f.campos[i] = std::move(*v);
    }
    return f;
}

bool esAcuse(const FilaCentral& f) {
    // A receipt is a row whose Servicio parses to 0: "0" and "00" are receipts, while "" gives
    // nothing and is not.
    return entero(f.servicio) == 0L;
}

void miembroJson(cStringBuilder& json, std::string_view nombre, std::string_view valor) {
    json.Append('"');
    json.Append(nombre);
    json.Append("\":\"");
    escaparJson(valor, json);
    json.Append('"');
}

// One record as the node reads it: the relay's id, the routing columns, "Enviado" True (it
// has been sent now, so the node may purge it once applied) and Campo1 .. Campo39.
void escribirRegistro(const FilaCentral& f, cStringBuilder& json) {
    json.Append('{');
    miembroJson(json, "id", std::to_string(f.id));
    const std::pair<const char*, const std::string*> ruteo[] = {{"Servicio", &f.servicio},
                                                                {"Tabla", &f.tabla},
                                                                {"Origen", &f.origen},
                                                                {"Destino", &f.destino},
                                                                {"Funcion", &f.funcion}};
    for (const auto& [nombre, valor] : ruteo) {
        json.Append(',');
        miembroJson(json, nombre, *valor);
    }
    json.Append(',');
    miembroJson(json, "Enviado", "True");
    for (int i = 0; i < kCamposEntregados; ++i) {
        json.Append(',');
        miembroJson(json, "Campo" + std::to_string(i + 1), f.campos[i]);
    }
    json.Append('}');
}

// What a setData did, row by row: the confirmations ("dato") and the refusals with their reason
// ("rechazadas"), each a JSON list of one line.
struct LoteRecibido {
    // sinId counts elements not readable as rows; solicitudes counts rows with Servicio "4",
    // refused ones included.
    long nuevas = 0, repetidas = 0, acuses = 0, sinId = 0, solicitudes = 0;
    long datosNuevos = 0;  // rows stored now that are not receipts
    cStringBuilder confirmaciones, rechazos;
    long confirmadas = 0, rechazadas = 0;
    std::string primerMotivo;

    void confirmar(long idRemitente) {
        // A comma comes before each entry but the first; the counter is bumped in the same test.
        if (confirmadas++ > 0) confirmaciones.Append(',');
        confirmaciones.Append('{');
        miembroJson(confirmaciones, "valor", std::to_string(idRemitente));
        confirmaciones.Append('}');
    }
    void rechazar(long idRemitente, const std::string& motivo) {
        // Only the first refusal's reason is kept, for the summary.
        if (rechazadas++ > 0)
            rechazos.Append(',');
        else
            primerMotivo = motivo;
        rechazos.Append('{');
        miembroJson(rechazos, "valor", std::to_string(idRemitente));
        rechazos.Append(',');
        miembroJson(rechazos, "motivo", motivo);
        rechazos.Append('}');
    }
    std::string resumen(const std::string& nodo) const {
        std::string r = "setData " + nodo + ": " + std::to_string(nuevas) + " nuevas, " +
                        std::to_string(repetidas) + " repetidas, " + std::to_string(acuses) +
                        " acuses";
        // Rows without ID count as refused in the summary, though they have no entry in the
        // refusals list.
        if (sinId + rechazadas > 0) r += ", " + std::to_string(sinId + rechazadas) + " rechazadas";
        if (!primerMotivo.empty()) r += " (" + primerMotivo + ")";
        return r;
    }
};

}  // namespace

double segundosDelSistema() {
    using namespace std::chrono;
    // Seconds since the system clock's epoch, with the fraction kept.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

ServicioCentral::ServicioCentral(AlmacenCentral& almacen, AjustesServicio ajustes,
                                 RelojCentral reloj, std::shared_ptr<NoncesVistos> nonces)
    : almacen_(almacen), ajustes_(ajustes), reloj_(std::move(reloj)), nonces_(std::move(nonces)) {}

std::optional<RespuestaServicio> ServicioCentral::revisarCabeceras(const LectorPeticion& peticion) {
    FirmaPeticion firma;
    Firmante firmante;
    try {
        // Only the outputs of revisarFirma are filled here; empaquetar gets an empty signer, so
        // these early refusals go out unsigned.
        if (auto rechazo = revisarFirma(peticion.cabecera(kCabeceraFirma), firma, firmante))
            return empaquetar(*rechazo, {});
    } catch (const std::exception& e) {
        return empaquetar({500, std::string("Error del almacen: ") + e.what(), ""}, {});
    }
    return std::nullopt;
}

RespuestaServicio ServicioCentral::responder(const LectorPeticion& peticion) {
    Firmante firmante;
    Respuesta respuesta;
    try {
        // atender sets the signer only after authentication. Earlier refusals go unsigned, while
        // any later answer, a 500 included, is signed.
        respuesta = atender(peticion, firmante);
    } catch (const std::exception& e) {
        respuesta = {500, std::string("Error del almacen: ") + e.what(), ""};
    }
    return empaquetar(respuesta, firmante);
}

long ServicioCentral::retirarAcusadas(int limite) {
    // The cutoff is now minus the retention in seconds: 30 days gives 2,592,000 s before now.
    return almacen_.retirarAcusadas(reloj_() - ajustes_.retencionDias * 86400, limite);
}

ServicioCentral::Respuesta ServicioCentral::atender(const LectorPeticion& peticion,
                                                    Firmante& firmante) {
    if (peticion.estado() != EstadoPeticion::Completa)
        return {peticion.codigoError() ? peticion.codigoError() : 400, peticion.motivo(), ""};
    if (peticion.ruta() != "/sincronizador/" && peticion.ruta() != "/sincronizador")
        return {404, "No existe " + peticion.ruta(), ""};
    if (peticion.metodo() != "POST") return {405, "Solo se acepta POST", ""};
    // The body is turned from Windows-1252 before the form is read, so every value arrives as
    // decoded text.
    const FormularioServicio formulario = leerFormulario(desdeWindows1252(peticion.cuerpo()));
    if (formulario.idSyA.empty()) return {400, "Falta idSyA", ""};
    // The relay's own id is reserved: a node may not use it as its sender.
    if (formulario.idSyA == kServidorCentral) return {400, "idSyA es el del servidor central", ""};
    // Authentication comes after the form because it must compare the signature's node with idSyA
    // from the body.
    if (auto rechazo = autenticar(peticion, formulario.idSyA, firmante)) return *rechazo;
    Respuesta respuesta = servir(formulario);
    anotar(peticion, formulario, firmante, respuesta);
    return respuesta;
}

ServicioCentral::Respuesta ServicioCentral::servir(const FormularioServicio& formulario) {
    if (formulario.r == "servicio/getData") return getData(formulario.idSyA);
    if (formulario.r == "servicio/setData") return setData(formulario.idSyA, formulario.dato);
    return {400, "Servicio desconocido: " + formulario.r, ""};
}

void ServicioCentral::anotar(const LectorPeticion& peticion, const FormularioServicio& formulario,
                             const Firmante& firmante, const Respuesta& r) {
    // The tracker is optional: without it nothing is noted.
    if (!seguimiento_) return;
    const double ahora = reloj_();
    const std::string& nodo = formulario.idSyA;
    const TipoPeticion tipo = formulario.r == "servicio/getData"   ? TipoPeticion::getData
                              : formulario.r == "servicio/setData" ? TipoPeticion::setData
                                                                   : TipoPeticion::otra;
    seguimiento_->peticion(nodo, tipo, r.codigo == 200, ahora);
    // A 200 that refused some rows is noted as a refusal too, with the setData summary as its
    // reason.
    if (r.codigo != 200 || r.filasRechazadas)
        seguimiento_->rechazo(
            nodo, r.resumen.empty() ? lineaDeBitacora(r.codigo, r.cuerpo) : r.resumen, ahora);
    if (firmante.clave.empty()) return;  // only a signed request's health is believed
    const std::string salud = peticion.cabecera(kCabeceraSalud);
    if (salud.empty()) return;
    // The header is read with the signer's key and nonce; when leerSalud gives nothing, no health
    // is noted.
    if (const auto leida = leerSalud(salud, firmante.clave, firmante.nonce))
        seguimiento_->salud(nodo, *leida, ahora);
}

ServicioCentral::Respuesta ServicioCentral::rechazar(const std::string& nodo, Respuesta r) {
    if (seguimiento_) seguimiento_->rechazo(nodo, lineaDeBitacora(r.codigo, r.cuerpo), reloj_());
    return r;
}

// The checks that need no body. Without a header the request is unsigned, which only an open
// relay takes; a signed request of a node an open relay does not know is taken unsigned.
std::optional<ServicioCentral::Respuesta> ServicioCentral::revisarFirma(std::string_view cabecera,
                                                                        FirmaPeticion& firma,
                                                                        Firmante& firmante) {
    if (cabecera.empty()) {
        // An open relay takes unsigned requests, leaving the signer empty.
        if (ajustes_.abierto) return std::nullopt;
        return Respuesta{403,
                         "Peticion sin firma: el nodo firma con la clave que le dio "
                         "servidor-central --alta-nodo (archivo Clave junto a Acceso)",
                         ""};
    }
    const std::optional<FirmaPeticion> leida = leerFirma(cabecera);
    if (!leida)
        return Respuesta{403, "Firma mal formada en la cabecera " + std::string(kCabeceraFirma),
                         ""};
    firma = *leida;
    // The key lookup hits the store and may throw; each caller turns that into a 500.
    const std::optional<std::string> clave = almacen_.claveDe(firma.nodo);
    if (!clave) {
        if (ajustes_.abierto) return std::nullopt;
        return Respuesta{403, "Nodo no registrado: " + firma.nodo, ""};
    }
    // For example, a signature time of 1000 against a clock at 1400 is 400 s apart; with a margin
    // of 300 it is refused.
    const double diferencia = std::abs(static_cast<double>(firma.tiempo) - reloj_());
    if (diferencia > ajustes_.margenFirmaSegundos)
        return rechazar(
            firma.nodo,
            Respuesta{403,
                      "La hora del nodo difiere " + std::to_string(std::lround(diferencia)) +
                          " s de la del servidor central (maximo " +
                          std::to_string(std::lround(ajustes_.margenFirmaSegundos)) +
                          " s): ajuste el reloj",
                      ""});
    // Only the key is set here; autenticar adds the nonce after it has checked it.
    firmante.clave = *clave;
    return std::nullopt;
}

std::optional<ServicioCentral::Respuesta> ServicioCentral::autenticar(
    const LectorPeticion& peticion, const std::string& nodo, Firmante& firmante) {
    FirmaPeticion firma;
    Firmante revisado;
    // The check runs again with fresh outputs, whether or not revisarCabeceras already ran it.
    if (auto rechazo = revisarFirma(peticion.cabecera(kCabeceraFirma), firma, revisado))
        return rechazo;
    // An empty key means no header, or a node an open relay does not know.
    if (revisado.clave.empty()) return std::nullopt;  // unsigned, and the relay is open
    if (firma.nodo != nodo)
        return rechazar(
            firma.nodo,
            {403, "La firma es del nodo " + firma.nodo + " y la peticion de " + nodo, ""});
    // The signature must cover the method, the path and the raw body as received.
    if (!peticionFirmada(revisado.clave, peticion.metodo(), peticion.ruta(), firma,
                         peticion.cuerpo()))
        return rechazar(nodo, {403, "Firma no valida para el nodo " + nodo, ""});
    // The nonce is kept until the signature time plus the margin. Past that, the clock check above
    // refuses the same signature anyway, so a replay is caught either way.
    if (!nonces_->anotar(nodo, firma.nonce, firma.tiempo + ajustes_.margenFirmaSegundos, reloj_()))
        return rechazar(nodo, {403, "Peticion repetida: su nonce ya se uso", ""});
    firmante = {revisado.clave, firma.nonce};
    return std::nullopt;
}

ServicioCentral::Respuesta ServicioCentral::getData(const std::string& nodo) {
    const double ahora = reloj_();
    const std::vector<FilaCentral> registros =
        almacen_.entregar(nodo, ajustes_.lote, ahora - ajustes_.reentregaSegundos, ahora);
    cStringBuilder cuerpo;
    cuerpo.Append("dato=[");
    for (std::size_t i = 0; i < registros.size(); ++i) {
        // The whole value stays on one line, since the node reads it up to a CR LF.
        if (i > 0) cuerpo.Append(',');  // one line: the node reads the value up to a CR LF
        escribirRegistro(registros[i], cuerpo);
    }
    cuerpo.Append(']');
    // The third member is the log summary that empaquetar uses in place of the body's first line.
    return {200, cuerpo.toString(),
            "getData " + nodo + ": " + std::to_string(registros.size()) + " registros"};
}

// Each row is taken or refused on its own: the rows taken are confirmed, a refused one is not
// (its sender keeps it), so one bad row does not hold up the branch's others.
ServicioCentral::Respuesta ServicioCentral::setData(const std::string& nodo,
                                                    const std::string& dato) {
    const AnalisisJson analisis = analizar(dato, kLimitesDato);
    const ValorJson* valor = analisis.correcto();
    // An over-long list stops the reader before it ends, and is answered 413 rather than treated
    // as malformed JSON.
    if (!valor && analisis.erroresJson.find(kDemasiadosValores) != std::string::npos)
        return {
            413,
            "Demasiadas filas en una peticion: el maximo es " + std::to_string(kFilasPorPeticion),
            ""};
    if (!valor) return {400, "dato no es JSON valido: " + analisis.erroresJson, ""};
    if (!valor->esColeccion()) return {400, "dato no es una lista de filas", ""};
    // A list within the reader's limit but above kFilasPorPeticion is refused whole, with its
    // count.
    if (valor->coleccion().cantidad() > kFilasPorPeticion)
        return {
            413,
            "Demasiadas filas en una peticion: " + std::to_string(valor->coleccion().cantidad()) +
                ", el maximo es " + std::to_string(kFilasPorPeticion),
            ""};
    const double ahora = reloj_();
    LoteRecibido lote;
    // Every row, the receipts' acknowledgments made by motivoDeRechazo and the send note are
    // written in one transaction.
    almacen_.enTransaccion([&] {
        for (const ValorJson& elemento : valor->coleccion()) {
            const std::optional<FilaCentral> fila = filaRecibida(elemento, nodo);
            if (!fila) {
                ++lote.sinId;
                continue;
            }
            if (fila->servicio == "4") ++lote.solicitudes;
            if (const std::string motivo = motivoDeRechazo(*fila, nodo); !motivo.empty()) {
                lote.rechazar(fila->idRemitente, motivo);
                continue;
            }
            // guardar tells whether the row is new. A repeated row is still confirmed, so its
            // sender can drop it.
            const bool nueva = almacen_.guardar(*fila, ahora);
            (nueva ? lote.nuevas : lote.repetidas)++;
            // Receipts are counted apart and never add to datosNuevos, which feeds the tracker.
            if (esAcuse(*fila))
                ++lote.acuses;
            else if (nueva)
                ++lote.datosNuevos;
            lote.confirmar(fila->idRemitente);
        }
        // Requests (Servicio "4") do not count towards a full send: 100 elements with 3 requests
        // compare 97 with kFilasEnvioLleno.
        const long filas = valor->coleccion().cantidad() - lote.solicitudes;
        almacen_.anotarEnvio(nodo, filas >= kFilasEnvioLleno, ahora);
    });
    // The tracker is noted only once the transaction has returned without throwing.
    if (seguimiento_) seguimiento_->enviadas(nodo, lote.datosNuevos, ahora);
    const std::string rechazadas = "rechazadas=[" + lote.rechazos.toString() + "]";
    // If every readable row was refused the answer is 403. Rows without ID alone give 200 with an
    // empty "dato=[]".
    if (lote.confirmadas == 0 && lote.rechazadas > 0) return {403, rechazadas, lote.resumen(nodo)};
    std::string cuerpo = "dato=[" + lote.confirmaciones.toString() + "]";
    // The node reads each value up to a CR LF, so the refusals follow on a line of their own.
    if (lote.rechazadas > 0) cuerpo += "\r\n" + rechazadas;
    // The fourth member marks an answer with refused rows, which anotar then notes as a refusal.
    return {200, cuerpo, lote.resumen(nodo), lote.rechazadas + lote.sinId > 0};
}

std::string ServicioCentral::motivoDeRechazo(const FilaCentral& fila, const std::string& nodo) {
    // The checks run in order: table, origin, destination, then for a receipt its target. The
    // first that fails gives the reason.
    if (!leerNumero(fila.tabla)) return "Tabla no es un numero: " + fila.tabla;
    if (fila.origen != nodo) return "Origen " + fila.origen + " no es el remitente " + nodo;
    if (fila.destino != kServidorCentral) {
        // The destination and the sender must give the same non-empty clienteDe value.
        if (clienteDe(fila.destino).empty() || clienteDe(fila.destino) != clienteDe(nodo))
            return "Destino " + fila.destino + " no es de su cliente";
        // An open relay skips the check that the destination is registered.
        if (!ajustes_.abierto && !almacen_.claveDe(fila.destino))
            return "Destino " + fila.destino + " no es un nodo registrado";
    }
    if (!esAcuse(fila)) return "";
    // A receipt carries the relay's 64-bit id in Campo1, hence int64 here.
    const std::optional<long> id = entero<int64_t>(fila.campos[0]);
    // The acknowledgment is made here, inside setData's transaction, before the receipt itself is
    // stored. An unreadable id or an Ajeno result refuses the row.
    if (!id || almacen_.acusar(nodo, *id, reloj_()) == ResultadoAcuse::Ajeno)
        return "Acuse de un registro que no es para " + nodo + ": " + fila.campos[0];
    return "";
}

RespuestaServicio ServicioCentral::empaquetar(const Respuesta& r, const Firmante& firmante) const {
    std::string firma;
    if (!firmante.clave.empty())
        firma = std::string(kCabeceraFirma) + ": " +
                firmarRespuesta(firmante.clave, r.codigo, firmante.nonce, aWindows1252(r.cuerpo));
    return {respuestaHttp(r.codigo, r.cuerpo, firma),
            r.resumen.empty() ? lineaDeBitacora(r.codigo, r.cuerpo) : r.resumen, r.codigo};
}

const char* textoDeEstado(int codigo) {
    switch (codigo) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        // Any code not listed, 500 included, gets "Internal Server Error".
        default:
            return "Internal Server Error";
    }
}

std::string respuestaHttp(int codigo, std::string_view cuerpo, std::string_view cabeceraExtra) {
    // Content-Length counts the Windows-1252 bytes actually sent, not the length of the UTF-8
    // input.
    const std::string bytes = aWindows1252(cuerpo);
    std::string cabeceras = "Content-Type: text/plain; charset=windows-1252\r\nContent-Length: " +
                            std::to_string(bytes.size()) + "\r\nConnection: close\r\n";
    // The extra header is given without a line end, and the CR LF is added here only when there is
    // one.
    if (!cabeceraExtra.empty()) cabeceras.append(cabeceraExtra).append("\r\n");
    return "HTTP/1.0 " + std::to_string(codigo) + " " + textoDeEstado(codigo) + "\r\n" + cabeceras +
           "\r\n" + bytes;
}
