// What the central relay answers: who may ask (a registered node, its request signed with its
// key), "servicio/getData" hands a node the records held for it, "servicio/setData" stores a
// node's own rows once each, takes its receipts, and confirms them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "comun/nodo_central.h"
#include "http/firma.h"
#include "servidor/almacen_central.h"
#include "servidor/nonces_vistos.h"
#include "servidor/peticion_http.h"
#include "servidor/seguimiento_nodos.h"

struct AjustesServicio {
    int lote = 50;                   // records per getData answer
    double reentregaSegundos = 300;  // a record handed out while receipts may wait this long
    // Accepts requests without a signature, and rows for nodes that are not registered: for
    // tests and demonstrations. A signature that comes is checked all the same.
    bool abierto = false;
    double margenFirmaSegundos = 300;  // how far a request's time may be from the relay's
    double retencionDias = 7;          // acknowledged rows are kept this long
};

// Seconds since 1970-01-01 UTC; tests stop it where they need.
using RelojCentral = std::function<double()>;
double segundosDelSistema();

struct RespuestaServicio {
    std::string http;     // the whole answer, as bytes for the wire (Windows-1252)
    std::string resumen;  // one line for the relay's log
    int codigo = 0;       // its status
};

class ServicioCentral {
  public:
    // The rows a node sends in one setData at most: 50 oldest rows and one request row.
    static constexpr long kFilasPorPeticion = 51;
    // A setData with this many rows besides its request row is full: the node's queue may hold
    // more behind them, receipts among them.
    static constexpr long kFilasEnvioLleno = 50;

    // One service works one store connection, on one thread at a time. The services of one
    // relay share `nonces`, so that a request replayed to another thread is refused too.
    ServicioCentral(AlmacenCentral& almacen, AjustesServicio ajustes,
                    RelojCentral reloj = segundosDelSistema,
                    std::shared_ptr<NoncesVistos> nonces = std::make_shared<NoncesVistos>());

    // Once the headers are in, before the body is read: the refusal (403) of a request whose
    // signature is missing, malformed, from a node not registered or out of the time window;
    // nothing when the request may go on.
    std::optional<RespuestaServicio> revisarCabeceras(const LectorPeticion& peticion);
    // The answer to a complete or invalid request, signed with the node's key when the request
    // was signed. A failing store answers 500 and keeps nothing of the request.
    RespuestaServicio responder(const LectorPeticion& peticion);
    // Deletes up to `limite` rows acknowledged longer ago than the retention; how many.
    long retirarAcusadas(int limite);
    // From now on what the relay sees of each node (its requests, the health its signed requests
    // carry, the rows taken, its refusals) goes to `seguimiento`; nothing is kept without one.
    void fijarSeguimiento(SeguimientoNodos* seguimiento) { seguimiento_ = seguimiento; }

    const AjustesServicio& ajustes() const { return ajustes_; }

  private:
    struct Respuesta {
        int codigo = 200;
        std::string cuerpo;
        std::string resumen;
        bool filasRechazadas = false;  // a setData taken in part
    };
    // Who signed the request: the key the answer is signed with (empty: unsigned) and the nonce.
    struct Firmante {
        std::string clave;
        std::string nonce;
    };

    Respuesta atender(const LectorPeticion& peticion, Firmante& firmante);
    std::optional<Respuesta> revisarFirma(std::string_view cabecera, FirmaPeticion& firma,
                                          Firmante& firmante);
    std::optional<Respuesta> autenticar(const LectorPeticion& peticion, const std::string& nodo,
                                        Firmante& firmante);
    Respuesta servir(const FormularioServicio& formulario);
    // What the request of a node that proved who it is tells of it, for the operator.
    void anotar(const LectorPeticion& peticion, const FormularioServicio& formulario,
                const Firmante& firmante, const Respuesta& respuesta);
    // The refusal `respuesta` of a request of the registered `nodo`, recorded.
    Respuesta rechazar(const std::string& nodo, Respuesta respuesta);
    Respuesta getData(const std::string& nodo);
    Respuesta setData(const std::string& nodo, const std::string& dato);
    // Why the row cannot be taken from `nodo`; empty when it can (a receipt is then taken).
    std::string motivoDeRechazo(const FilaCentral& fila, const std::string& nodo);
    RespuestaServicio empaquetar(const Respuesta& respuesta, const Firmante& firmante) const;

    AlmacenCentral& almacen_;
    AjustesServicio ajustes_;
    RelojCentral reloj_;
    std::shared_ptr<NoncesVistos> nonces_;
    SeguimientoNodos* seguimiento_ = nullptr;
};

// The reason phrase of an HTTP status this relay answers ("Not Found").
const char* textoDeEstado(int codigo);

// An HTTP/1.0 answer: status line, headers (and `cabeceraExtra`, a "Name: value" line, when not
// empty) and the body, in Windows-1252.
std::string respuestaHttp(int codigo, std::string_view cuerpo, std::string_view cabeceraExtra = {});
