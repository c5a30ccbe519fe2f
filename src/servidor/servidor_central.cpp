#include "servidor/servidor_central.h"

#include <QTcpSocket>
#include <QTimer>
#include <string_view>

namespace {

// Bytes that no HTTP client can read as an answer.
constexpr std::string_view kBasura = "\x16\x03\x01\x02 ### sin linea de estado ### \xff\xfe";

// One accepted connection: reads the request, answers it (or fails as asked) and closes.
class SesionCliente : public QObject {
  public:
    SesionCliente(QTcpSocket* socket, ServicioCentral& servicio, Falla falla,
                  std::chrono::milliseconds pausa, std::chrono::milliseconds espera,
                  const ServidorCentral::Bitacora& bitacora)
        : QObject(socket->parent()),
          socket_(socket),
          servicio_(servicio),
          falla_(falla),
          bitacora_(bitacora) {
        socket_->setParent(this);
        QObject::connect(socket_, &QTcpSocket::readyRead, this, [this] { leer(); });
        QObject::connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        espera_.setSingleShot(true);
        QObject::connect(&espera_, &QTimer::timeout, this, [this] { vencida(); });
        espera_.start(espera);
        goteo_.setInterval(pausa);
        QObject::connect(&goteo_, &QTimer::timeout, this, [this] { gotear(); });
        leer();  // bytes may have arrived before the connection was taken
    }

  private:
    void leer() {
        const QByteArray bytes = socket_->readAll();
        if (lector_.estado() != EstadoPeticion::Incompleta) return;
        if (lector_.agregar(std::string_view(bytes.constData(), bytes.size())) !=
            EstadoPeticion::Incompleta) {
            espera_.stop();
            responder();
        }
    }

    void vencida() {
        anotar("conexion cerrada: ninguna peticion completa");
        socket_->abort();
        deleteLater();
    }

    void responder() {
        RespuestaServicio r;
        if (fallaAtiendePeticion(falla_) || lector_.estado() == EstadoPeticion::Invalida)
            r = servicio_.responder(lector_);
        const std::string nombre(nombreFalla(falla_));
        switch (falla_) {
            case Falla::Ninguna:
                anotar(r.resumen);
                return enviarYCerrar(r.http);
            case Falla::SinRespuesta:
                return anotar("falla " + nombre + ": la conexion queda abierta");
            case Falla::Cerrar:
                anotar("falla " + nombre);
                return socket_->disconnectFromHost();
            case Falla::Basura:
                anotar("falla " + nombre);
                return enviarYCerrar(std::string(kBasura));
            case Falla::Error500:
                anotar("falla " + nombre);
                return enviarYCerrar(respuestaHttp(500, "Falla simulada del servidor central"));
            case Falla::Lenta:
                anotar("falla " + nombre + ": " + r.resumen);
                pendiente_ = std::move(r.http);
                return goteo_.start();
            case Falla::Cortada:
                anotar("falla " + nombre + ": " + r.resumen);
                return enviarYCerrar(r.http.substr(0, r.http.size() / 2));
        }
    }

    void gotear() {
        if (enviados_ < pendiente_.size()) {
            socket_->write(pendiente_.data() + enviados_++, 1);
            socket_->flush();
            return;
        }
        goteo_.stop();
        socket_->disconnectFromHost();
    }

    void enviarYCerrar(const std::string& bytes) {
        socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket_->disconnectFromHost();  // once every byte has been written
    }

    void anotar(const std::string& linea) {
        if (bitacora_ && !linea.empty()) bitacora_(linea);
    }

    QTcpSocket* socket_;
    ServicioCentral& servicio_;
    Falla falla_;
    const ServidorCentral::Bitacora& bitacora_;
    LectorPeticion lector_;
    QTimer espera_;
    QTimer goteo_;
    std::string pendiente_;
    std::size_t enviados_ = 0;
};

}  // namespace

ServidorCentral::ServidorCentral(ServicioCentral& servicio, Bitacora bitacora)
    : servicio_(servicio), bitacora_(std::move(bitacora)), tcp_(std::make_unique<QTcpServer>()) {
    QObject::connect(tcp_.get(), &QTcpServer::newConnection, tcp_.get(), [this] { aceptar(); });
}

ServidorCentral::~ServidorCentral() = default;

bool ServidorCentral::escuchar(const QHostAddress& direccion, quint16 puerto) {
    return tcp_->listen(direccion, puerto);
}

quint16 ServidorCentral::puerto() const {
    return tcp_->serverPort();
}

std::string ServidorCentral::error() const {
    return tcp_->errorString().toStdString();
}

void ServidorCentral::aceptar() {
    while (QTcpSocket* socket = tcp_->nextPendingConnection())
        new SesionCliente(socket, servicio_, falla_, pausa_, esperaPeticion_, bitacora_);
}
