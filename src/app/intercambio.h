// The conversation with the central server: the getData and setData requests, one TCP
// connection each (TLS when the server is https), signed with the node's key when it has one,
// and the handling of each answer when the server closes the connection.
#pragma once

#include <QObject>
#include <QSslCertificate>
#include <QSslSocket>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "app/estado_sincronizador.h"
#include "app/registro_estado.h"
#include "app/salud_nodo.h"
#include "comun/interfaz.h"
#include "db/dao_conexion.h"
#include "http/clshttp.h"
#include "tray/clssystray.h"

class Intercambio : public QObject {
    Q_OBJECT

  public:
    // An answer that grows past this many bytes is dropped and its connection closed.
    static constexpr std::size_t kMaximoRespuesta = 16u * 1024 * 1024;
    // An answer whose JSON holds more values than this is refused whole: 20,000 records of 47
    // members (the relay sends at most 50 in one answer). With it the reader takes a few tens of
    // MB at most, whatever the answer.
    static constexpr std::size_t kMaximoElementos = 1'000'000;

    Intercambio(EstadoSincronizador& estado, DAO_Conexion& gConexion, Interfaz& interfaz,
                clsSystray& SysTray, RegistroEstado& registro, QObject* parent = nullptr);
    // A connection still open at the end is dropped without handling its answer.
    ~Intercambio() override;

    // The request composer: method, host and path are set at start-up.
    clsHTTP& http() { return http_; }
    // Where the connections go: the composer's host and this port.
    void setPuerto(uint16_t puerto) { puerto_ = puerto; }
    // Connections from now on speak TLS, the server's certificate checked against these
    // authorities (the system's when the list is empty) and its name against the host.
    void usarTls(const QList<QSslCertificate>& autoridades);
    // With a key, every request carries its signature, and an answer without the server's
    // signature is refused; without one the requests are those of the plain exchange.
    void setClave(std::optional<std::string> clave) { clave_ = std::move(clave); }

    // The getData exchange: composes the request and starts the connection; the request goes
    // out when the connection is up (esperaTerminada tells when the wait is over).
    void solicitarDatos();
    // The setData exchange with `dato`, or with the pending rows of the queue when it is empty.
    void enviarDatos(const std::string& dato);
    // Whether a request waits for its connection.
    bool esperandoConexion() const { return esperando_; }
    // A batch is full when it holds this many rows: what the server sends at most in one answer,
    // and the rows of one setData.
    static constexpr long kLoteCompleto = 50;
    // The last exchange moved a full batch: more is likely waiting.
    bool loteLleno() const { return loteLleno_; }
    // Handles one complete answer, its bytes as they came (Windows-1252), for the request the
    // exchange sent. False when the step did not get its work done (an answer refused, not 200,
    // unreadable, or records it could not store): the step's failure is recorded.
    bool procesarRespuesta(const std::string& bytes);
    // Gives up waiting for the connection, as a connection error (the cycle's busy time-out).
    void abandonarEspera();
    // Gives up waiting for the answer of a connection the server never closed (the cycle's busy
    // time-out): says so; the connection is closed by the next exchange.
    void abandonarRespuesta();

  signals:
    // The socket's state number, while a connection is awaited and when it is closed.
    void estadoSocket(int estado);
    // The wait for the connection is over: the request went out, or the attempt failed.
    void esperaTerminada();
    // The exchange is over: its answer was handled, or it failed or was given up.
    void intercambioTerminado();

  private:
    void intercambiar(const std::string& servicio, const std::string& dato);
    // Adds the signature header of the request composed so far, when the node has a key, and
    // the header of the node's health, signed for that request.
    void firmar(const std::string& nodo);
    // Whether the answer carries the server's signature for the request sent; says why not.
    bool respuestaAutentica(const std::string& bytes);
    void terminarEspera();
    void cerrarSocket();
    void errorDeConexion(int numero, const std::string& descripcion);
    // A failed exchange: one console line, the tray's error picture, and the node's state.
    void fallo(long numero, const std::string& linea, const std::string& bandeja);

    bool leerLlegado();

    void wskConection_Connect();
    void wskConection_DataArrival();
    void wskConection_Close();
    void wskConection_Error(QAbstractSocket::SocketError error);

    EstadoSincronizador& estado_;
    DAO_Conexion& gConexion_;
    Interfaz& interfaz_;
    clsSystray& SysTray_;
    RegistroEstado& registro_;
    PasoCiclo pasoPeticion_ = PasoCiclo::getData;  // the request of the last exchange
    clsHTTP http_;
    uint16_t puerto_ = 80;
    bool tls_ = false;
    std::optional<std::string> clave_;
    std::string nonce_;       // of the request sent, which the answer's signature names
    SaludDelNodo salud_;      // told with each signed request
    QSslSocket wskConection;  // a child of the exchange's, reachable as such by tests
    bool esperando_ = false;
    bool loteLleno_ = false;
    std::string peticion_;        // the request that goes out once connected
    std::set<long> loteEnviado_;  // the IDs of the rows of the last setData
};
