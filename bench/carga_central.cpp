// carga-central: simulated branches against one or more central relays, at a node's cadence. Each
// branch, registered with its key, runs the node's cycle (getData, setData, apply, one step per
// 800 ms tick, with jitter) over one short signed connection per request, from an address of its
// own (127.10.x.y), queues rows for its sister branches at a given rate and sends them as a node
// does (its oldest 50 per setData, receipts among them), and acknowledges what it receives. At
// the end every row the relay confirmed must have reached its branch under exactly one relay id.
// Prints requests/s (for each relay), rows/s, latencies and errors; exit status 0 when all held.
//
// Usage: carga-central --claves ARCHIVO --relevo IP:PUERTO [--relevo ...] [--segundos 60]
//                      [--filas-por-segundo 2] [--drenaje 120] [--semilla N]
// ARCHIVO holds one branch a line: its idSyA and its key.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "comun/nodo_central.h"
#include "http/firma.h"
#include "json/analizador.h"

namespace {

using Reloj = std::chrono::steady_clock;
constexpr auto kTick = std::chrono::milliseconds(800);
constexpr int kTicksOcupado = 50;  // a node gives up an exchange after 50 busy ticks
constexpr std::size_t kFilasPorEnvio = 50;
constexpr std::size_t kDigitosSucursal = 5;

struct Opciones {
    std::string claves;
    std::vector<sockaddr_in> relevos;
    double segundos = 60, filasPorSegundo = 2, drenaje = 120;
    unsigned semilla = 1;
};

// A row in a branch's queue, waiting to be sent: a data row for a sister (its tag in Campo1) or
// a receipt (the relay's id in Campo1).
struct Pendiente {
    long id = 0;
    bool acuse = false;
    std::string destino, campo1, tabla = "12";
};

enum class Paso { GetData, SetData, Aplicar };

struct Sucursal {
    std::string idSyA, clave;
    std::vector<std::size_t> hermanas;
    in_addr direccion{};
    Paso paso = Paso::GetData;
    Reloj::time_point proximoTick;
    int ticksOcupada = 0;
    // The exchange in flight.
    int fd = -1;
    std::size_t relevo = 0;
    std::string salida, entrada, nonce;
    std::size_t enviados = 0;
    Reloj::time_point inicio;
    bool esGetData = false;
    // The queue and what it was handed.
    std::deque<Pendiente> cola;
    long siguienteId = 1;
    double filasAcumuladas = 0;
    Reloj::time_point ultimaGeneracion;
    std::unordered_set<long> recibidos;
};

struct Totales {
    std::vector<long> peticionesPorRelevo;
    std::vector<double> latenciasMs;
    long peticiones = 0, filasConfirmadas = 0, filasRecibidas = 0, reentregas = 0;
    std::map<std::string, long> errores;
    std::string primerError;
    // Tag -> the relay ids it arrived under; the tags the relay confirmed.
    std::unordered_map<std::string, std::set<long>> llegadas;
    std::unordered_set<std::string> confirmadas;
};

void error(Totales& t, const std::string& tipo, const std::string& detalle) {
    if (t.errores[tipo]++ == 0 && t.primerError.empty()) t.primerError = tipo + ": " + detalle;
}

std::string miembro(const std::string& nombre, const std::string& valor) {
    return "\"" + nombre + "\":\"" + valor + "\"";
}

std::string filaJson(const Sucursal& s, const Pendiente& p) {
    std::string json = "{" + miembro("ID", std::to_string(p.id)) + "," +
                       miembro("Servicio", p.acuse ? "0" : "2") + "," + miembro("Tabla", p.tabla) +
                       "," + miembro("Origen", s.idSyA) + "," +
                       miembro("Destino", p.acuse ? kServidorCentral : p.destino) + "," +
                       miembro("Funcion", "A") + "," + miembro("Enviado", "False");
    for (int c = 1; c <= 40; ++c) {
        std::string valor;
        if (c == 1)
            valor = p.campo1;
        else if (!p.acuse && c <= 12)
            valor = "Valor de prueba " + std::to_string(c);
        json += "," + miembro("Campo" + std::to_string(c), valor);
    }
    return json + "}";
}

// The request as a node composes it, signed with the branch's key.
std::string peticion(Sucursal& s, const std::string& r, const std::string& dato) {
    std::string cuerpo = "r=" + r + "&idSyA=" + s.idSyA;
    if (!dato.empty()) cuerpo += "&dato=" + dato;
    const auto ahora = std::chrono::system_clock::now().time_since_epoch();
    const FirmaPeticion firma =
        firmarPeticion(s.clave, "POST", "/sincronizador/", s.idSyA,
                       std::chrono::duration_cast<std::chrono::seconds>(ahora).count(), cuerpo);
    s.nonce = firma.nonce;
    return "POST /sincronizador/ HTTP/1.0\r\n" + std::string(kCabeceraFirma) + ": " +
           escribirFirma(firma) +
           "\r\nHost: central\r\nContent-Type: application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(cuerpo.size()) + "\r\n\r\n" + cuerpo + "\r\n";
}

class Carga {
  public:
    Carga(Opciones o, std::vector<Sucursal> sucursales)
        : o_(std::move(o)), sucursales_(std::move(sucursales)), azar_(o_.semilla) {
        t_.peticionesPorRelevo.assign(o_.relevos.size(), 0);
        epoll_ = epoll_create1(0);
    }

    int correr();

  private:
    void tick(std::size_t i, Reloj::time_point ahora);
    void generar(Sucursal& s, Reloj::time_point ahora);
    void pedir(std::size_t i, const std::string& r, const std::string& dato);
    void evento(std::size_t i, uint32_t eventos);
    void terminar(std::size_t i, bool completa);
    void respuesta(Sucursal& s, const std::string& bytes);
    void cerrar(Sucursal& s);
    bool entregado() const;
    void informe(double segundos) const;

    Opciones o_;
    std::vector<Sucursal> sucursales_;
    std::mt19937 azar_;
    int epoll_;
    Totales t_;
    std::size_t siguienteRelevo_ = 0;
    bool generando_ = true, midiendo_ = true;
};

void Carga::generar(Sucursal& s, Reloj::time_point ahora) {
    if (generando_ && !s.hermanas.empty()) {
        s.filasAcumuladas +=
            o_.filasPorSegundo * std::chrono::duration<double>(ahora - s.ultimaGeneracion).count();
        for (; s.filasAcumuladas >= 1; s.filasAcumuladas -= 1) {
            const Sucursal& hermana = sucursales_[s.hermanas[azar_() % s.hermanas.size()]];
            const long id = s.siguienteId++;
            s.cola.push_back({id, false, hermana.idSyA, s.idSyA + "-" + std::to_string(id)});
        }
    }
    s.ultimaGeneracion = ahora;
}

void Carga::tick(std::size_t i, Reloj::time_point ahora) {
    Sucursal& s = sucursales_[i];
    std::uniform_int_distribution<int> desvio(-40, 40);
    s.proximoTick = ahora + kTick + std::chrono::milliseconds(desvio(azar_));
    generar(s, ahora);
    if (s.fd >= 0) {
        if (++s.ticksOcupada > kTicksOcupado) {
            error(t_, "sin respuesta en 50 ticks", s.idSyA);
            cerrar(s);
        }
        return;
    }
    switch (s.paso) {
        case Paso::GetData:
            s.paso = Paso::SetData;
            return pedir(i, "servicio/getData", "");
        case Paso::SetData: {
            s.paso = Paso::Aplicar;
            if (s.cola.empty()) return;  // "No hay datos para enviar"
            std::string dato = "[";
            for (std::size_t n = 0; n < s.cola.size() && n < kFilasPorEnvio; ++n) {
                if (n > 0) dato += ",\r\n";
                dato += filaJson(s, s.cola[n]);
            }
            return pedir(i, "servicio/setData", dato + "]");
        }
        case Paso::Aplicar:
            s.paso = Paso::GetData;
            return;
    }
}

void Carga::pedir(std::size_t i, const std::string& r, const std::string& dato) {
    Sucursal& s = sucursales_[i];
    s.esGetData = r == "servicio/getData";
    s.relevo = siguienteRelevo_++ % o_.relevos.size();
    s.salida = peticion(s, r, dato);
    s.entrada.clear();
    s.enviados = 0;
    s.ticksOcupada = 0;
    s.inicio = Reloj::now();
    s.fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in origen{};
    origen.sin_family = AF_INET;
    origen.sin_addr = s.direccion;
    if (s.fd < 0 || bind(s.fd, reinterpret_cast<sockaddr*>(&origen), sizeof origen) != 0) {
        error(t_, "socket", std::to_string(errno));
        return cerrar(s);
    }
    const sockaddr_in& destino = o_.relevos[s.relevo];
    if (connect(s.fd, reinterpret_cast<const sockaddr*>(&destino), sizeof destino) != 0 &&
        errno != EINPROGRESS) {
        error(t_, "conexion", std::to_string(errno));
        return cerrar(s);
    }
    epoll_event e{};
    e.events = EPOLLOUT | EPOLLIN | EPOLLRDHUP;
    e.data.u64 = i;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, s.fd, &e);
}

void Carga::evento(std::size_t i, uint32_t eventos) {
    Sucursal& s = sucursales_[i];
    if (s.fd < 0) return;
    if ((eventos & EPOLLOUT) && s.enviados < s.salida.size()) {
        const ssize_t n =
            send(s.fd, s.salida.data() + s.enviados, s.salida.size() - s.enviados, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN) return terminar(i, false);
        if (n > 0) s.enviados += static_cast<std::size_t>(n);
        if (s.enviados == s.salida.size()) {
            epoll_event e{};
            e.events = EPOLLIN | EPOLLRDHUP;
            e.data.u64 = i;
            epoll_ctl(epoll_, EPOLL_CTL_MOD, s.fd, &e);
        }
    }
    if (eventos & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
        char bloque[65536];
        for (;;) {
            const ssize_t n = recv(s.fd, bloque, sizeof bloque, 0);
            if (n > 0) {
                s.entrada.append(bloque, static_cast<std::size_t>(n));
                continue;
            }
            if (n == 0) return terminar(i, true);
            if (errno == EAGAIN) return;
            return terminar(i, false);
        }
    }
}

void Carga::terminar(std::size_t i, bool completa) {
    Sucursal& s = sucursales_[i];
    const double ms = std::chrono::duration<double, std::milli>(Reloj::now() - s.inicio).count();
    const std::string bytes = std::move(s.entrada);
    const std::size_t relevo = s.relevo;
    cerrar(s);
    if (midiendo_) {
        ++t_.peticiones;
        ++t_.peticionesPorRelevo[relevo];
        t_.latenciasMs.push_back(ms);
    }
    if (!completa || bytes.empty()) return error(t_, "conexion cortada", s.idSyA);
    respuesta(s, bytes);
}

void Carga::respuesta(Sucursal& s, const std::string& bytes) {
    const std::size_t finCabeceras = bytes.find("\r\n\r\n");
    const std::size_t espacio = bytes.find(' ');
    if (finCabeceras == std::string::npos || espacio == std::string::npos)
        return error(t_, "respuesta no HTTP", bytes.substr(0, 80));
    const int codigo = std::atoi(bytes.c_str() + espacio + 1);
    const std::string cabeceras = bytes.substr(0, finCabeceras);
    const std::string cuerpo = bytes.substr(finCabeceras + 4);
    const std::size_t firma = cabeceras.find(std::string(kCabeceraFirma) + ": ");
    const std::string valorFirma =
        firma == std::string::npos
            ? ""
            : cabeceras.substr(firma + kCabeceraFirma.size() + 2,
                               cabeceras.find("\r\n", firma) - firma - kCabeceraFirma.size() - 2);
    if (!respuestaFirmada(s.clave, codigo, s.nonce, cuerpo, valorFirma))
        return error(t_, "firma de la respuesta", s.idSyA);
    if (codigo != 200) return error(t_, "estado " + std::to_string(codigo), cuerpo.substr(0, 200));
    if (cuerpo.find("rechazadas=") != std::string::npos)
        error(t_, "filas rechazadas", cuerpo.substr(0, 300));
    const std::size_t dato = cuerpo.find("dato=");
    const std::size_t finDato = cuerpo.find("\r\n", dato);
    const AnalisisJson json = analizar(cuerpo.substr(dato + 5, finDato - dato - 5));
    if (!json.correcto() || !json.valor->esColeccion())
        return error(t_, "dato no es una lista", json.erroresJson);
    if (s.esGetData) {
        for (const ValorJson& r : json.valor->coleccion()) {
            const DiccionarioJson& d = r.diccionario();
            const long id = std::stol(d.miembro("id").escalar().texto());
            const std::string etiqueta = d.miembro("Campo1").escalar().texto();
            if (!s.recibidos.insert(id).second) {
                ++t_.reentregas;
                continue;
            }
            ++t_.filasRecibidas;
            t_.llegadas[etiqueta].insert(id);
            s.cola.push_back({s.siguienteId++, true, "", std::to_string(id),
                              d.miembro("Tabla").escalar().texto()});
        }
        return;
    }
    std::unordered_set<long> confirmados;
    for (const ValorJson& c : json.valor->coleccion())
        confirmados.insert(std::stol(c.diccionario().miembro("valor").escalar().texto()));
    std::deque<Pendiente> quedan;
    for (Pendiente& p : s.cola) {
        if (!confirmados.count(p.id)) {
            quedan.push_back(std::move(p));
            continue;
        }
        if (!p.acuse && t_.confirmadas.insert(p.campo1).second) ++t_.filasConfirmadas;
    }
    s.cola = std::move(quedan);
}

void Carga::cerrar(Sucursal& s) {
    if (s.fd >= 0) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, s.fd, nullptr);
        close(s.fd);
    }
    s.fd = -1;
}

// Nothing left to send or in flight, and every row confirmed has reached its branch.
bool Carga::entregado() const {
    for (const Sucursal& s : sucursales_)
        if (!s.cola.empty() || s.fd >= 0) return false;
    for (const std::string& etiqueta : t_.confirmadas)
        if (!t_.llegadas.count(etiqueta)) return false;
    return true;
}

int Carga::correr() {
    const auto inicio = Reloj::now();
    for (std::size_t i = 0; i < sucursales_.size(); ++i) {
        sucursales_[i].proximoTick = inicio + std::chrono::milliseconds(azar_() % 800);
        sucursales_[i].ultimaGeneracion = sucursales_[i].proximoTick;
    }
    using Evento = std::pair<Reloj::time_point, std::size_t>;
    std::priority_queue<Evento, std::vector<Evento>, std::greater<>> ticks;
    for (std::size_t i = 0; i < sucursales_.size(); ++i)
        ticks.push({sucursales_[i].proximoTick, i});
    const auto finCarga = inicio + std::chrono::duration<double>(o_.segundos);
    const auto finDrenaje = finCarga + std::chrono::duration<double>(o_.drenaje);
    std::vector<epoll_event> eventos(1024);
    auto revision = finCarga;
    for (;;) {
        const auto ahora = Reloj::now();
        if (generando_ && ahora >= finCarga) {
            generando_ = midiendo_ = false;
            std::cerr << "carga terminada; esperando que se entregue lo enviado..." << std::endl;
        }
        if (!generando_ && ahora >= revision) {
            if (entregado() || ahora >= finDrenaje) break;
            revision = ahora + std::chrono::milliseconds(200);
        }
        while (!ticks.empty() && ticks.top().first <= ahora) {
            const std::size_t i = ticks.top().second;
            ticks.pop();
            tick(i, ahora);
            ticks.push({sucursales_[i].proximoTick, i});
        }
        const auto espera =
            std::chrono::duration_cast<std::chrono::milliseconds>(ticks.top().first - Reloj::now());
        const int n = epoll_wait(epoll_, eventos.data(), static_cast<int>(eventos.size()),
                                 static_cast<int>(std::max<long>(0, espera.count())));
        for (int k = 0; k < n; ++k) evento(eventos[k].data.u64, eventos[k].events);
    }
    informe(o_.segundos);
    long faltan = 0, dobles = 0;
    for (const std::string& etiqueta : t_.confirmadas) {
        const auto llegada = t_.llegadas.find(etiqueta);
        if (llegada == t_.llegadas.end())
            ++faltan;
        else if (llegada->second.size() > 1)
            ++dobles;
    }
    long extranas = 0;
    for (const auto& [etiqueta, ids] : t_.llegadas) extranas += !t_.confirmadas.count(etiqueta);
    long errores = 0;
    for (const auto& [tipo, n] : t_.errores) errores += n;
    const bool bien = errores == 0 && faltan == 0 && dobles == 0 && extranas == 0;
    std::printf(
        "entrega: %zu filas confirmadas por el relevo; llegaron %zu; faltan %ld; llegaron dos "
        "veces (con dos ids) %ld; sin confirmar %ld; reentregas del mismo id %ld: %s\n",
        t_.confirmadas.size(), t_.llegadas.size(), faltan, dobles, extranas, t_.reentregas,
        bien ? "cada fila una vez" : "FALLA");
    return bien ? 0 : 1;
}

void Carga::informe(double segundos) const {
    std::vector<double> l = t_.latenciasMs;
    std::sort(l.begin(), l.end());
    auto percentil = [&l](double p) {
        return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<std::size_t>(p * l.size()))];
    };
    std::printf("%zu sucursales, %zu relevos, %.0f s de carga a %.1f filas/s por sucursal\n",
                sucursales_.size(), o_.relevos.size(), segundos, o_.filasPorSegundo);
    std::printf("peticiones: %ld (%.0f/s)", t_.peticiones, t_.peticiones / segundos);
    for (std::size_t r = 0; r < t_.peticionesPorRelevo.size(); ++r)
        std::printf("; relevo %zu: %.0f/s", r + 1, t_.peticionesPorRelevo[r] / segundos);
    std::printf("\nfilas: %.0f/s confirmadas al enviar, %.0f/s recibidas\n",
                t_.filasConfirmadas / segundos, t_.filasRecibidas / segundos);
    std::printf("latencia: p50 %.1f ms, p99 %.1f ms, maxima %.1f ms\n", percentil(0.50),
                percentil(0.99), l.empty() ? 0.0 : l.back());
    long errores = 0;
    for (const auto& [tipo, n] : t_.errores) errores += n;
    std::printf("errores: %ld", errores);
    for (const auto& [tipo, n] : t_.errores) std::printf("; %s: %ld", tipo.c_str(), n);
    if (!t_.primerError.empty()) std::printf(" (primero: %s)", t_.primerError.c_str());
    std::printf("\n");
}

bool leerOpciones(int argc, char** argv, Opciones& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--claves")
            o.claves = v;
        else if (a == "--segundos")
            o.segundos = std::stod(v);
        else if (a == "--filas-por-segundo")
            o.filasPorSegundo = std::stod(v);
        else if (a == "--drenaje")
            o.drenaje = std::stod(v);
        else if (a == "--semilla")
            o.semilla = static_cast<unsigned>(std::stoul(v));
        else if (a == "--relevo") {
            sockaddr_in d{};
            d.sin_family = AF_INET;
            const std::size_t dos = v.rfind(':');
            if (dos == std::string::npos ||
                inet_pton(AF_INET, v.substr(0, dos).c_str(), &d.sin_addr) != 1)
                return false;
            d.sin_port = htons(static_cast<uint16_t>(std::stoi(v.substr(dos + 1))));
            o.relevos.push_back(d);
        } else
            return false;
    }
    return argc % 2 == 1 && !o.claves.empty() && !o.relevos.empty();
}

// The branches of the keys' file; each branch's sisters are the other branches of its client.
std::vector<Sucursal> leerSucursales(const std::string& archivo) {
    std::vector<Sucursal> sucursales;
    std::ifstream entrada(archivo);
    for (Sucursal s; entrada >> s.idSyA >> s.clave;) {
        const std::size_t i = sucursales.size();
        s.direccion.s_addr =
            htonl((127u << 24) | (10u << 16) | (static_cast<uint32_t>(i / 250) << 8) |
                  static_cast<uint32_t>(i % 250 + 1));
        sucursales.push_back(s);
    }
    std::map<std::string, std::vector<std::size_t>> porCliente;
    for (std::size_t i = 0; i < sucursales.size(); ++i)
        porCliente[sucursales[i].idSyA.substr(0, sucursales[i].idSyA.size() - kDigitosSucursal)]
            .push_back(i);
    for (const auto& [cliente, miembros] : porCliente)
        for (std::size_t i : miembros)
            for (std::size_t j : miembros)
                if (i != j) sucursales[i].hermanas.push_back(j);
    return sucursales;
}

}  // namespace

int main(int argc, char** argv) {
    Opciones o;
    if (!leerOpciones(argc, argv, o)) {
        std::cerr
            << "Uso: carga-central --claves ARCHIVO --relevo IP:PUERTO [--relevo ...]\n"
               "       [--segundos 60] [--filas-por-segundo 2] [--drenaje 120] [--semilla N]\n";
        return 2;
    }
    std::vector<Sucursal> sucursales = leerSucursales(o.claves);
    if (sucursales.empty() || sucursales.size() > 62500) {
        std::cerr << "El archivo de claves no tiene sucursales (o tiene mas de 62.500)\n";
        return 2;
    }
    rlimit limite{};
    getrlimit(RLIMIT_NOFILE, &limite);
    limite.rlim_cur = limite.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limite);
    return Carga(o, std::move(sucursales)).correr();
}
