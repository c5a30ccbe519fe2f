/*
 * Gives the relay tests a live relay and real clients to talk to it. SetUp wraps an SQLite file in
 * a shared store and calls reiniciar, which builds the service with a clock that reads `ahora` and
 * a server that logs into `bitacora`, listening on a free loopback port. Each client runs on a
 * thread of its own with blocking sockets, while the test's thread spins a QEventLoop in
 * girarHasta so the relay can answer. Requests are composed with clsHTTP, optionally signed over
 * their Windows-1252 body, and answers are decoded from Windows-1252 before clsHTTP parses them.
 */
#include "servidor_en_prueba.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <future>

#include "apoyo/filas_de_texto.h"
#include "comun/nodo_central.h"
#include "comun/windows1252.h"
#include "http/clshttp.h"
#include "http/firma.h"
#include "json/analizador.h"
#include "json/cstringbuilder.h"
#include "json/escaparjson.h"

// Static because QCoreApplication keeps references to argc and argv for as long as it lives, so
// locals would dangle.
void asegurarAplicacion() {
    static int argc = 1;
    static char nombre[] = "pruebas_servidor";
    static char* argv[] = {nombre, nullptr};
    // Only the first call creates it; every later test reuses the same instance.
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);  // lives for the whole run
}

int conectarSinEnviar(quint16 puerto) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(puerto);
    dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
        close(s);
        return -1;
    }
    return s;
}

// A zero timeout makes this a snapshot: with nothing readable yet it answers false. If a byte did
// arrive, it is consumed and the answer is false; only an orderly close (0) or an error counts as
// closed.
bool cerradaPorElServidor(int conexion) {
    pollfd p{conexion, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return false;
    char byte;
    return recv(conexion, &byte, 1, MSG_DONTWAIT) <= 0;
}

namespace {

// The client, on its own thread: plain blocking sockets, nothing of Qt.
Intercambio conversar(quint16 puerto, const std::string& bytes, std::chrono::milliseconds espera) {
    // Sends everything first, looping over partial sends; MSG_NOSIGNAL turns a server that closed
    // early into a failed send instead of a SIGPIPE that would end the test process.
    Intercambio r;
    const int s = conectarSinEnviar(puerto);
    if (s < 0) return r;
    for (std::size_t enviados = 0; enviados < bytes.size();) {
        const ssize_t n = send(s, bytes.data() + enviados, bytes.size() - enviados, MSG_NOSIGNAL);
        if (n <= 0) break;
        enviados += static_cast<std::size_t>(n);
    }
    // The deadline is fixed once, after sending, and each poll waits only for what remains. For
    // example, with espera 10 s and 4 s spent reading, the next poll waits at most 6 s.
    const auto limite = std::chrono::steady_clock::now() + espera;
    for (;;) {
        const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
            limite - std::chrono::steady_clock::now());
        pollfd p{s, POLLIN, 0};
        if (resta.count() <= 0 || poll(&p, 1, static_cast<int>(resta.count())) <= 0) break;
        char bloque[4096];
        const ssize_t n = recv(s, bloque, sizeof bloque, 0);
        // Only a return of 0, the server's close, sets cerrada; an error or a timeout leaves it
        // false.
        if (n <= 0) {
            r.cerrada = n == 0;
            break;
        }
        r.bytes.append(bloque, static_cast<std::size_t>(n));
        ++r.lecturas;
    }
    close(s);
    return r;
}

// Rows are joined with ",\r\n", e.g. {"a","b"} gives "[a,\r\nb]" and no rows give "[]".
std::string unir(const std::vector<std::string>& filas) {
    std::string t;
    for (const auto& f : filas) t += (t.empty() ? "" : ",\r\n") + f;
    return "[" + t + "]";
}

}  // namespace

std::future<Intercambio> empezarIntercambio(quint16 puerto, const std::string& bytes,
                                            std::chrono::milliseconds espera) {
    // std::launch::async forces a real thread; a deferred task would run only at get(), after
    // girarHasta had already waited on it forever.
    return std::async(std::launch::async, conversar, puerto, bytes, espera);
}

// The condition is checked every 2 ms from a timer inside a nested loop that keeps serving the
// relay's sockets; it returns only once the condition holds.
void girarHasta(const std::function<bool()>& condicion) {
    QEventLoop bucle;
    QTimer sondeo;
    QObject::connect(&sondeo, &QTimer::timeout, &bucle, [&] {
        if (condicion()) bucle.quit();
    });
    sondeo.start(2);
    bucle.exec();
    QCoreApplication::processEvents();  // lets the server see the clients' close
}

// Every client is started before the loop spins, so the requests are in flight together; the
// answers come back in the order of `peticiones`, whatever order they finished in.
std::vector<Intercambio> intercambiarALaVez(
    const std::vector<std::pair<quint16, std::string>>& peticiones,
    std::chrono::milliseconds espera) {
    std::vector<std::future<Intercambio>> clientes;
    for (const auto& [puerto, bytes] : peticiones)
        clientes.push_back(empezarIntercambio(puerto, bytes, espera));
    girarHasta([&] {
        for (auto& c : clientes)
            if (c.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
        return true;
    });
    std::vector<Intercambio> respuestas;
    for (auto& c : clientes) respuestas.push_back(c.get());
    return respuestas;
}

// Members follow a fixed order, with Campo1..Campo40 always present: missing values become "" and
// campos beyond 40 are dropped.
std::string filaJson(long id, const std::string& servicio, const std::string& tabla,
                     const std::string& origen, const std::string& destino,
                     const std::vector<std::string>& campos) {
    cStringBuilder json;
    auto miembro = [&](const std::string& nombre, const std::string& valor) {
        // After the '{' the length is 1, so only the first member goes without a leading comma.
        json.Append(json.Length() > 1 ? ",\"" : "\"");
        json.Append(nombre);
        json.Append("\":\"");
        escaparJson(valor, json);
        json.Append('"');
    };
    json.Append('{');
    miembro("ID", std::to_string(id));
    miembro("Servicio", servicio);
    miembro("Tabla", tabla);
    miembro("Origen", origen);
    miembro("Destino", destino);
    miembro("Funcion", "A");
    miembro("Enviado", "False");
    for (std::size_t i = 0; i < 40; ++i)
        miembro("Campo" + std::to_string(i + 1), i < campos.size() ? campos[i] : "");
    json.Append('}');
    return json.toString();
}

std::string acuseJson(long id, const std::string& nodo, const std::string& idCentral) {
    // A receipt is a row of service "0" addressed to kServidorCentral, carrying the central id in
    // Campo1.
    return filaJson(id, "0", "12", nodo, kServidorCentral, {idCentral});
}

std::string peticionFirmada(const std::string& r, const std::string& idSyA, const std::string& dato,
                            const std::string& clave, double tiempo, std::string* nonce,
                            const std::string& firmante) {
    clsHTTP http;
    http.setMetodo("POST");
    http.setHost("127.0.0.1");
    http.setURI("/sincronizador/");
    http.addParam("r", r, "POST");
    http.addParam("idSyA", idSyA, "POST");
    if (!dato.empty()) http.addParam("dato", dato, "POST");
    // An empty key means no signature header. Otherwise the body is signed as Windows-1252 bytes,
    // in the name of idSyA unless a firmante is given, at `tiempo` truncated to whole seconds.
    if (!clave.empty()) {
        const FirmaPeticion firma =
            firmarPeticion(clave, "POST", "/sincronizador/", firmante.empty() ? idSyA : firmante,
                           static_cast<std::int64_t>(tiempo), aWindows1252(http.cuerpoPost()));
        if (nonce) *nonce = firma.nonce;
        http.addParam(kCabeceraFirma, escribirFirma(firma), "HEADER");
    }
    // The whole request goes out in Windows-1252, as a node sends it.
    return aWindows1252(http.generarPeticion());
}

std::string peticionNodo(const std::string& r, const std::string& idSyA, const std::string& dato) {
    // With an empty key nothing is signed, so the time of 0 is never used.
    return peticionFirmada(r, idSyA, dato, "", 0);
}

AjustesServicio abierto(int lote, double reentregaSegundos) {
    AjustesServicio ajustes;
    ajustes.lote = lote;
    ajustes.reentregaSegundos = reentregaSegundos;
    ajustes.abierto = true;
    return ajustes;
}

int codigoDe(const Intercambio& i) {
    clsHTTP http;
    http.convertirRespuesta(desdeWindows1252(i.bytes));
    return http.getResponseCode();
}

std::string datoDe(const Intercambio& i) {
    clsHTTP http;
    http.convertirRespuesta(desdeWindows1252(i.bytes));
    return http.getBodyData("dato");
}

std::string cuerpoDe(const Intercambio& i) {
    clsHTTP http;
    http.convertirRespuesta(desdeWindows1252(i.bytes));
    return http.mResBody;
}

void ServidorEnPrueba::SetUp() {
    RegionalPorDefecto::SetUp();
    asegurarAplicacion();
    // The store must exist before reiniciar, which hands it to the service.
    sqlite = std::make_unique<AlmacenSqlite>(rutaAlmacen());
    almacen = std::make_unique<AlmacenCompartido>(*sqlite);
    reiniciar(AjustesServicio{});
}

void ServidorEnPrueba::TearDown() {
    // Torn down in reverse: the server before the service it uses, the service before the store,
    // and the shared store before the SQLite store it wraps.
    servidor.reset();
    servicio.reset();
    almacen.reset();
    sqlite.reset();
    RegionalPorDefecto::TearDown();
}

void ServidorEnPrueba::reiniciar(const AjustesServicio& ajustes) {
    // The old server goes first, so it never outlives the service it points to, which is replaced
    // next.
    servidor.reset();
    // The clock reads `ahora` on every call, so a test that moves it moves the running relay's
    // clock.
    servicio = std::make_unique<ServicioCentral>(*almacen, ajustes, [this] { return ahora; });
    servidor = std::make_unique<ServidorCentral>(
        *servicio, [this](const std::string& l) { bitacora.push_back(l); });
    // Port 0 lets the system pick a free port; a failed ASSERT here only leaves this function.
    ASSERT_TRUE(servidor->escuchar(QHostAddress::LocalHost, 0)) << servidor->error();
}

Intercambio ServidorEnPrueba::intercambiar(const std::string& bytes,
                                           std::chrono::milliseconds espera) {
    return intercambiarCon(servidor->puerto(), bytes, espera);
}

Intercambio ServidorEnPrueba::intercambiarCon(quint16 puerto, const std::string& bytes,
                                              std::chrono::milliseconds espera) {
    return intercambiarALaVez({{puerto, bytes}}, espera).front();
}

std::string ServidorEnPrueba::registrar(const std::string& nodo) {
    // The key is recorded in the store at `ahora` and kept in `claves`, which is how pedir knows
    // to sign for this node.
    const std::string clave = aleatorioHex(32);
    almacen->registrarNodo(nodo, "", clave, ahora);
    return claves[nodo] = clave;
}

Intercambio ServidorEnPrueba::pedir(const std::string& r, const std::string& nodo,
                                    const std::string& dato) {
    const auto clave = claves.find(nodo);
    // Nodes without a key go unsigned; signed ones leave their nonce in ultimoNonce.
    return intercambiar(clave == claves.end()
                            ? peticionNodo(r, nodo, dato)
                            : peticionFirmada(r, nodo, dato, clave->second, ahora, &ultimoNonce));
}

Intercambio ServidorEnPrueba::enviarFilas(const std::string& nodo,
                                          const std::vector<std::string>& filas) {
    return pedir("servicio/setData", nodo, unir(filas));
}

std::vector<std::string> ServidorEnPrueba::enviar(const std::string& nodo,
                                                  const std::vector<std::string>& filas) {
    const Intercambio i = enviarFilas(nodo, filas);
    std::vector<std::string> valores;
    // EXPECT rather than ASSERT, so a bad answer still yields a (possibly empty) list.
    EXPECT_EQ(codigoDe(i), 200) << i.bytes;
    const AnalisisJson analisis = analizar(datoDe(i));
    EXPECT_EQ(analisis.erroresJson, "") << i.bytes;
    const auto& lista = analisis.valor;
    // A missing or non-array value yields an empty list.
    if (!lista || !lista->esColeccion()) return valores;
    for (const auto& e : lista->coleccion())
        valores.push_back(e.diccionario().miembro("valor").escalar().texto());
    return valores;
}

std::vector<Registro> ServidorEnPrueba::recibir(const std::string& nodo) {
    const Intercambio i = pedir("servicio/getData", nodo);
    std::vector<Registro> registros;
    EXPECT_EQ(codigoDe(i), 200) << i.bytes;
    const AnalisisJson analisis = analizar(datoDe(i));
    EXPECT_EQ(analisis.erroresJson, "") << i.bytes;
    const auto& lista = analisis.valor;
    if (!lista || !lista->esColeccion()) return registros;
    for (const auto& e : lista->coleccion()) {
        Registro r;
        // nombres keeps the members in the order they came; a repeated member is listed twice, but
        // valores keeps its last value.
        for (const auto& m : e.diccionario().miembros()) {
            r.nombres.push_back(m.clave);
            r.valores[m.clave] = m.valor.escalar().texto();
        }
        registros.push_back(std::move(r));
    }
    return registros;
}

Filas ServidorEnPrueba::filasDelAlmacen(const std::string& sql) {
    // A connection of its own, opened on the file, so reads do not go through the relay's store.
    Conexion c;
    c.abrir(rutaAlmacen());
    return consultarFilas(c, sql);
}

std::string ServidorEnPrueba::rutaAlmacen() const {
    return (carpeta.ruta() / "central.db").string();
}
