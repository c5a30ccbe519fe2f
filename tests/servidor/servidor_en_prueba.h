// A central relay listening on a free loopback port, its store in a temporary folder, its clock
// in the test's hands, and a real TCP client that talks to it from another thread while the
// test's event loop serves it, signing for the nodes the test registered.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apoyo/base_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "apoyo/regional_por_defecto.h"
#include "servidor/almacen_compartido.h"
#include "servidor/almacen_sqlite.h"
#include "servidor/servidor_central.h"

// What the client got: the bytes, whether the server closed, and in how many reads.
struct Intercambio {
    std::string bytes;
    bool cerrada = false;
    int lecturas = 0;
};

// A record of a getData answer: member name -> text, and the member names in order.
struct Registro {
    std::map<std::string, std::string> valores;
    std::vector<std::string> nombres;
    const std::string& operator[](const std::string& nombre) const { return valores.at(nombre); }
};

// The application object the relay's sockets and timers need, made once for the whole run.
void asegurarAplicacion();
// A connection to the loopback port that sends nothing (-1 when refused); the test closes it.
int conectarSinEnviar(quint16 puerto);
// Whether the server has closed the connection (without sending anything).
bool cerradaPorElServidor(int conexion);

// A client on a thread of its own sends the bytes to the port and reads until the server closes
// or `espera` has passed; the test's event loop must run meanwhile (girarHasta).
std::future<Intercambio> empezarIntercambio(
    quint16 puerto, const std::string& bytes,
    std::chrono::milliseconds espera = std::chrono::seconds(10));
// Runs the test's event loop until `condicion` holds.
void girarHasta(const std::function<bool()>& condicion);
// Sends each request to its relay's port from a client of its own, all at once, while the test's
// event loop serves them, until every client is done.
std::vector<Intercambio> intercambiarALaVez(
    const std::vector<std::pair<quint16, std::string>>& peticiones,
    std::chrono::milliseconds espera = std::chrono::seconds(10));

inline const std::string kNodoA = "90012345600001";
inline const std::string kNodoB = "90012345600002";
inline const std::string kNodoC = "90012345600003";

// A queue row as the node's writer sends it: every member a string, Campo1 .. Campo40.
std::string filaJson(long id, const std::string& servicio, const std::string& tabla,
                     const std::string& origen, const std::string& destino,
                     const std::vector<std::string>& campos = {});
// The receipt a node sends for the record `idCentral` it stored.
std::string acuseJson(long id, const std::string& nodo, const std::string& idCentral);
// A request of the exchange, composed as the node composes it (no "dato" when it is empty).
std::string peticionNodo(const std::string& r, const std::string& idSyA,
                         const std::string& dato = "");
// The same, signed with `clave` at `tiempo` as a node with that key signs it, in the name of
// `firmante` (by default the node of `idSyA`); `nonce` receives the request's nonce.
std::string peticionFirmada(const std::string& r, const std::string& idSyA, const std::string& dato,
                            const std::string& clave, double tiempo, std::string* nonce = nullptr,
                            const std::string& firmante = "");
// A relay that takes unsigned requests, with this batch and re-delivery time.
AjustesServicio abierto(int lote = 50, double reentregaSegundos = 0);

class ServidorEnPrueba : public RegionalPorDefecto {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the relay again with these settings, over the same store.
    void reiniciar(const AjustesServicio& ajustes);
    // Registers the node; its requests are signed from now on with the key, which it returns.
    std::string registrar(const std::string& nodo);

    // Sends the bytes and reads until the server closes or `espera` has passed.
    Intercambio intercambiar(const std::string& bytes,
                             std::chrono::milliseconds espera = std::chrono::seconds(10));
    // The same with another listener of this process, on `puerto`.
    Intercambio intercambiarCon(quint16 puerto, const std::string& bytes,
                                std::chrono::milliseconds espera = std::chrono::seconds(10));
    // The request `r` of `nodo`, signed at the relay's time when the node is registered.
    Intercambio pedir(const std::string& r, const std::string& nodo, const std::string& dato = "");
    // setData of these rows from `nodo`: the "valor" of each confirmation.
    std::vector<std::string> enviar(const std::string& nodo, const std::vector<std::string>& filas);
    // setData of these rows from `nodo`, the answer as it came.
    Intercambio enviarFilas(const std::string& nodo, const std::vector<std::string>& filas);
    // getData for `nodo`: the records handed out.
    std::vector<Registro> recibir(const std::string& nodo);
    // The rows of the store, read through a connection of the test's own.
    Filas filasDelAlmacen(const std::string& sql);
    std::string rutaAlmacen() const;

    double ahora = 1.7e9;  // the relay's clock, in seconds since 1970
    std::map<std::string, std::string> claves;
    std::string ultimoNonce;  // of the last signed request
    CarpetaTemporal carpeta;
    std::unique_ptr<AlmacenCentral> sqlite;
    // The SQLite store, shared by the test's thread, the relay's thread and an admin side.
    std::unique_ptr<AlmacenCentral> almacen;
    std::unique_ptr<ServicioCentral> servicio;
    std::unique_ptr<ServidorCentral> servidor;
    std::vector<std::string> bitacora;
};

// The status code and the "dato" value of an answer, read as the node reads them; its body.
int codigoDe(const Intercambio& i);
std::string datoDe(const Intercambio& i);
std::string cuerpoDe(const Intercambio& i);
