#include "servidor_prueba.h"

#include <QTcpSocket>
#include <QTest>
#include <memory>

namespace {

// A request is complete with its headers, its Content-Length bytes of body and the CR LF the
// client writes after the body.
bool peticionCompleta(const std::string& datos) {
    const std::size_t finCabeceras = datos.find("\r\n\r\n");
    if (finCabeceras == std::string::npos) return false;
    std::size_t largo = 0;
    const std::string clave = "Content-Length: ";
    const std::size_t p = datos.find(clave);
    if (p != std::string::npos && p < finCabeceras)
        largo = std::stoul(datos.substr(p + clave.size()));
    return datos.size() >= finCabeceras + 4 + largo + 2;
}

}  // namespace

ServidorPrueba::ServidorPrueba() {
    servidor_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&servidor_, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = servidor_.nextPendingConnection()) atender(socket);
    });
}

void ServidorPrueba::atender(QTcpSocket* socket) {
    ++conexiones_;
    Conducta conducta;
    if (!conductas_.empty()) {
        conducta = conductas_.front();
        conductas_.pop_front();
    } else {
        conducta.cerrar = false;
    }
    auto recibido = std::make_shared<std::string>();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, recibido, conducta] {
        const bool antes = peticionCompleta(*recibido);
        recibido->append(socket->readAll().toStdString());
        if (antes || !peticionCompleta(*recibido)) return;
        peticiones_.push_back(*recibido);
        responder(socket, conducta);
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        ++conexionesTerminadas_;
        socket->deleteLater();
    });
}

void ServidorPrueba::responder(QTcpSocket* socket, const Conducta& conducta) {
    socket->write(conducta.respuesta.data(), static_cast<qint64>(conducta.respuesta.size()));
    if (conducta.chorro) {
        const QByteArray trozo(1 << 20, 'x');
        socket->write(trozo);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, trozo] {
            if (socket->bytesToWrite() < trozo.size()) socket->write(trozo);
        });
    } else if (conducta.cerrar) {
        socket->disconnectFromHost();
    }
}

uint16_t ServidorPrueba::puertoSinServidor() {
    QTcpServer libre;
    libre.listen(QHostAddress::LocalHost, 0);
    const uint16_t puerto = libre.serverPort();
    libre.close();
    return puerto;
}

ServidorSaturado::ServidorSaturado() {
    servidor_.setListenBacklogSize(0);
    servidor_.listen(QHostAddress::LocalHost, 0);
    servidor_.pauseAccepting();
    relleno_.connectToHost(QHostAddress::LocalHost, servidor_.serverPort());
    relleno_.waitForConnected(30000);
}

bool esperarHasta(const std::function<bool()>& condicion) {
    return QTest::qWaitFor(condicion, 30000);
}
