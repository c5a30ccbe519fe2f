/*
 * Serves the admin port: each accepted connection, up to kConexiones at once, feeds its bytes into
 * its own request reader until the request is complete or invalid, then gets the service's answer
 * and is closed. A single-shot timer aborts a connection that has not finished its request within
 * kEspera. abiertas_ counts live sockets and drops when one is destroyed.
 */
#include "servidor/servidor_admin.h"

#include <QTcpSocket>
#include <QTimer>
#include <memory>

ServidorAdmin::ServidorAdmin(ServicioAdmin& servicio) : servicio_(servicio) {
    QObject::connect(&tcp_, &QTcpServer::newConnection, &tcp_, [this] {
        while (QTcpSocket* socket = tcp_.nextPendingConnection()) atender(socket);
    });
}

bool ServidorAdmin::escuchar(const QHostAddress& direccion, quint16 puerto) {
    return tcp_.listen(direccion, puerto);
}

void ServidorAdmin::atender(QTcpSocket* socket) {
    // A refused socket is never counted, so its destruction must not decrement abiertas_.
    if (abiertas_ >= kConexiones) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++abiertas_;
    auto lector = std::make_shared<LectorPeticion>();
    auto* espera = new QTimer(socket);
    espera->setSingleShot(true);
    QObject::connect(espera, &QTimer::timeout, socket, [socket] { socket->abort(); });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Decrementing on destruction covers every ending: timeout, peer close or answer sent.
    QObject::connect(socket, &QObject::destroyed, &tcp_, [this] { --abiertas_; });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, lector, espera] {
        const QByteArray bytes = socket->readAll();
        // Bytes after a finished request are read only to be dropped.
        if (lector->estado() != EstadoPeticion::Incompleta) return;
        if (lector->agregar(std::string_view(bytes.constData(), bytes.size())) ==
            EstadoPeticion::Incompleta)
            return;
        espera->stop();
        const std::string r = servicio_.responder(*lector);
        socket->write(r.data(), static_cast<qint64>(r.size()));
        socket->disconnectFromHost();
    });
    espera->start(kEspera);
}
