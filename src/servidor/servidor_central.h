// The reference central relay on a TCP port: one request per connection, answered by the
// service and closed, or misbehaving as the fault mode asks.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "servidor/fallas.h"
#include "servidor/servicio_central.h"

class ServidorCentral {
  public:
    // Receives one line per request served (or refused), for the relay's log.
    using Bitacora = std::function<void(const std::string&)>;

    explicit ServidorCentral(ServicioCentral& servicio, Bitacora bitacora = {});
    ~ServidorCentral();

    // Listens on the address and port (0: a free port, see puerto()). False when it cannot,
    // with the reason in error().
    bool escuchar(const QHostAddress& direccion, quint16 puerto);
    quint16 puerto() const;
    std::string error() const;

    // The fault mode of the connections accepted from now on.
    void fijarFalla(Falla falla) { falla_ = falla; }
    // The pause between two bytes of a slow answer.
    void fijarPausa(std::chrono::milliseconds pausa) { pausa_ = pausa; }
    // A connection that sends no complete request for this long is closed.
    void fijarEsperaPeticion(std::chrono::milliseconds espera) { esperaPeticion_ = espera; }

  private:
    void aceptar();

    ServicioCentral& servicio_;
    Bitacora bitacora_;
    Falla falla_ = Falla::Ninguna;
    std::chrono::milliseconds pausa_{20};
    std::chrono::milliseconds esperaPeticion_{60000};
    std::unique_ptr<QTcpServer> tcp_;
};
