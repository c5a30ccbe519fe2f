// The relay's admin listener: a TCP port of its own (loopback unless said otherwise) that answers
// the operator's views, one request per connection, with a few connections at once and a short
// time to send the request.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <chrono>
#include <string>

#include "servidor/servicio_admin.h"

class ServidorAdmin {
  public:
    static constexpr int kConexiones = 16;  // one more is closed at once
    static constexpr std::chrono::seconds kEspera{10};

    explicit ServidorAdmin(ServicioAdmin& servicio);

    // Listens on the address and port (0: a free port, see puerto()); false with the reason in
    // error() when it cannot.
    bool escuchar(const QHostAddress& direccion, quint16 puerto);
    quint16 puerto() const { return tcp_.serverPort(); }
    std::string error() const { return tcp_.errorString().toStdString(); }

  private:
    void atender(QTcpSocket* socket);

    ServicioAdmin& servicio_;
    QTcpServer tcp_;
    int abiertas_ = 0;
};
