// The reference central relay on a TCP port, in plain text or TLS: one request per connection,
// answered by the service on one of the relay's threads and closed (or misbehaving as the fault
// mode asks), with caps on the connections it holds and on the time a client takes to send its
// request. The connections live on the event loop's thread; the store is worked on the others.
#pragma once

#include <QHostAddress>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "servidor/fallas.h"
#include "servidor/metricas_proceso.h"
#include "servidor/servicio_central.h"
#include "servidor/trabajadores_central.h"

// How much the relay gives its clients. Connections beyond `total` wait in the system's listen
// queue (the relay stops accepting until one ends); while they wait, the oldest connection that
// has not sent its headers within `desalojo` is closed to make room, so that idle connections
// cannot keep the others out for long; for `desalojo` after that, a connection taken from the
// queue that has sent nothing while it waited there may be closed a twentieth of `desalojo`
// after it was taken. One beyond `porDireccion` from the same address is closed at once.
struct LimitesConexion {
    int total = 64;
    int porDireccion = 8;
    std::chrono::milliseconds esperaCabeceras{10000};  // from the connection to the blank line
    std::chrono::milliseconds esperaPeticion{60000};   // from the connection to the body's end
    std::chrono::milliseconds desalojo{1000};
};

class ServidorCentral {
  public:
    // Receives one line per request served (or refused), for the relay's log.
    using Bitacora = std::function<void(const std::string&)>;

    // One thread serves requests for each service (each with its own store connection), as many
    // requests at once; the services outlive the relay.
    explicit ServidorCentral(const std::vector<ServicioCentral*>& servicios,
                             Bitacora bitacora = {});
    explicit ServidorCentral(ServicioCentral& servicio, Bitacora bitacora = {})
        : ServidorCentral(std::vector<ServicioCentral*>{&servicio}, std::move(bitacora)) {}
    ~ServidorCentral();

    // Listens on the address and port (0: a free port, see puerto()). False when it cannot,
    // with the reason in error().
    bool escuchar(const QHostAddress& direccion, quint16 puerto);
    quint16 puerto() const;
    std::string error() const;

    // Connections accepted from now on speak TLS with this configuration (certificate and key).
    void fijarTls(const QSslConfiguration& configuracion) { tls_ = configuracion; }
    void fijarLimites(const LimitesConexion& limites) { limites_ = limites; }
    // The fault mode of the connections accepted from now on.
    void fijarFalla(Falla falla) { falla_ = falla; }
    // Each request answered from now on is counted in `metricas` (none: not counted).
    void fijarMetricas(MetricasProceso* metricas) { metricas_ = metricas; }
    // The pause between two bytes of a slow answer.
    void fijarPausa(std::chrono::milliseconds pausa) { pausa_ = pausa; }

    // The connections being served now.
    int conexiones() const { return abiertas_; }
    // The relay's threads, for other work on the store (the retention).
    TrabajadoresCentral& trabajadores() { return trabajadores_; }

  private:
    class Escucha;

    void tomarConexiones();
    // Closes the oldest connection still without its headers, once it has had its time; false
    // when there is none yet (a retry is then set for when the oldest has had it).
    bool desalojar();
    // The time a connection just taken counts as waiting for its headers since.
    std::chrono::steady_clock::time_point desdeParaDesalojo(const QTcpSocket& socket);
    void sesionTerminada(std::uint64_t numero, const std::string& direccion);

    Bitacora bitacora_;
    Falla falla_ = Falla::Ninguna;
    MetricasProceso* metricas_ = nullptr;
    std::chrono::milliseconds pausa_{20};
    LimitesConexion limites_;
    std::optional<QSslConfiguration> tls_;
    // The connections served per client address, and whether the log said it reached its cap.
    struct UsoDireccion {
        int abiertas = 0;
        bool avisada = false;
    };
    int abiertas_ = 0;
    std::map<std::string, UsoDireccion> porDireccion_;
    // The connections that have not sent their headers yet, by number (the oldest first).
    struct SinCabeceras {
        std::chrono::steady_clock::time_point desde;
        std::function<void()> cerrar;
    };
    std::map<std::uint64_t, SinCabeceras> sinCabeceras_;
    std::uint64_t sesiones_ = 0;
    bool desalojando_ = false;  // one was closed and has not ended yet
    // Until then, connections taken from the queue that have sent nothing are sooner closed.
    std::chrono::steady_clock::time_point asedioHasta_{};
    long desalojadas_ = 0;  // since the first one, until none for a while
    QTimer reintento_;
    QTimer resumenDesalojo_;
    bool cerrando_ = false;
    TrabajadoresCentral trabajadores_;
    std::unique_ptr<Escucha> tcp_;
};
