#include "servidor/servidor_central.h"

#include <sys/ioctl.h>

#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTimer>
#include <string_view>

namespace {

// Bytes that no HTTP client can read as an answer.
constexpr std::string_view kBasura = "\x16\x03\x01\x02 ### sin linea de estado ### \xff\xfe";
// Whether the client has sent anything yet: bytes waiting in the system's buffer for the socket.
bool haEnviado(const QTcpSocket& socket) {
    int bytes = 0;
    return ioctl(static_cast<int>(socket.socketDescriptor()), FIONREAD, &bytes) == 0 && bytes > 0;
}

// What the socket reads ahead of the request reader: the rest waits in the system's buffers.
constexpr qint64 kBufferLectura = 64 * 1024;
// Connections the system may hold for the relay before it takes them (Qt's default is 50): a
// thousand branches connect in bursts, and a connection the queue drops waits a second to try
// again.
constexpr int kColaDeEscucha = 1024;

// What a connection tells the relay: that its headers are in, and that it has ended.
struct AvisosSesion {
    std::function<void()> cabecerasLeidas;
    std::function<void()> terminada;
};

// One accepted connection: reads the request, answers it (or fails as asked) and closes. The
// relay is told when its headers are in, and when it ends, whichever way. What needs the store
// (the signature's key, the answer) is a job for the relay's threads; the connection reads no
// more meanwhile, and takes the result back on the event loop, unless it has ended by then.
class SesionCliente : public QObject {
  public:
    SesionCliente(QTcpSocket* socket, TrabajadoresCentral& trabajadores, Falla falla,
                  MetricasProceso* metricas, std::chrono::milliseconds pausa,
                  const LimitesConexion& limites, const ServidorCentral::Bitacora& bitacora,
                  AvisosSesion avisos)
        : QObject(socket->parent()),
          socket_(socket),
          trabajadores_(trabajadores),
          falla_(falla),
          metricas_(metricas),
          bitacora_(bitacora),
          avisos_(std::move(avisos)) {
        socket_->setParent(this);
        QObject::connect(socket_, &QTcpSocket::readyRead, this, [this] { leer(); });
        QObject::connect(socket_, &QTcpSocket::disconnected, this, [this] { deleteLater(); });
        esperar(cabeceras_, limites.esperaCabeceras, "sin cabeceras completas");
        esperar(peticion_, limites.esperaPeticion, "ninguna peticion completa");
        goteo_.setInterval(pausa);
        QObject::connect(&goteo_, &QTimer::timeout, this, [this] { gotear(); });
        if (auto* tls = qobject_cast<QSslSocket*>(socket_))
            tls->startServerEncryption();
        else
            leer();  // bytes may have arrived before the connection was taken
    }
    ~SesionCliente() override { avisos_.terminada(); }

    // Closed to make room for the connections waiting.
    void desalojar() {
        socket_->abort();
        deleteLater();
    }

  private:
    void esperar(QTimer& reloj, std::chrono::milliseconds espera, const char* causa) {
        reloj.setSingleShot(true);
        QObject::connect(&reloj, &QTimer::timeout, this, [this, causa] {
            anotar(std::string("conexion cerrada: ") + causa);
            socket_->abort();
            deleteLater();
        });
        reloj.start(espera);
    }

    void leer() {
        if (revisando_) return;  // the rest waits in the socket until the headers are judged
        const QByteArray bytes = socket_->readAll();
        if (lector_->estado() != EstadoPeticion::Incompleta || respondida_) return;
        if (lector_->agregar(std::string_view(bytes.constData(), bytes.size())) ==
            EstadoPeticion::Incompleta) {
            if (lector_->cabecerasLeidas()) revisarCabeceras();
            return;
        }
        if (cabeceras_.isActive()) avisos_.cabecerasLeidas();
        cabeceras_.stop();
        peticion_.stop();
        responder();
    }

    // A request that cannot be signed right is refused before its body is read.
    void revisarCabeceras() {
        if (!cabeceras_.isActive()) return;
        cabeceras_.stop();
        avisos_.cabecerasLeidas();
        if (falla_ != Falla::Ninguna) return;
        revisando_ = true;
        encargar([lector = lector_](ServicioCentral& s) { return s.revisarCabeceras(*lector); },
                 [this](std::optional<RespuestaServicio> rechazo) {
                     revisando_ = false;
                     if (!rechazo) return leer();
                     peticion_.stop();
                     respondida_ = true;
                     anotar(rechazo->resumen);
                     medir(rechazo->codigo);
                     enviarYCerrar(rechazo->http);
                 });
    }

    void responder() {
        respondida_ = true;
        if (!fallaAtiendePeticion(falla_) && lector_->estado() != EstadoPeticion::Invalida)
            return terminar({});
        encargar([lector = lector_](ServicioCentral& s) { return s.responder(*lector); },
                 [this](RespuestaServicio r) { terminar(std::move(r)); });
    }

    // Runs `trabajo` on a thread of the relay and `alTerminar` with its result back here, if
    // this connection is still open by then.
    template <typename Trabajo, typename AlTerminar>
    void encargar(Trabajo trabajo, AlTerminar alTerminar) {
        trabajadores_.encargar([yo = QPointer<SesionCliente>(this), trabajo = std::move(trabajo),
                                alTerminar = std::move(alTerminar)](ServicioCentral& servicio) {
            return [yo, alTerminar, resultado = trabajo(servicio)]() mutable {
                if (yo) alTerminar(std::move(resultado));
            };
        });
    }

    void terminar(RespuestaServicio r) {
        const std::string nombre(nombreFalla(falla_));
        switch (falla_) {
            case Falla::Ninguna:
                anotar(r.resumen);
                medir(r.codigo);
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

    // The request answered, from the connection taken to the answer handed to the socket.
    void medir(int codigo) {
        if (!metricas_) return;
        const std::chrono::duration<double> tiempo = std::chrono::steady_clock::now() - inicio_;
        metricas_->anotar(codigo, tiempo.count());
    }

    QTcpSocket* socket_;
    TrabajadoresCentral& trabajadores_;
    Falla falla_;
    MetricasProceso* metricas_;
    std::chrono::steady_clock::time_point inicio_ = std::chrono::steady_clock::now();
    const ServidorCentral::Bitacora& bitacora_;
    AvisosSesion avisos_;
    // Shared with the job that reads it, which may outlive the connection.
    std::shared_ptr<LectorPeticion> lector_ = std::make_shared<LectorPeticion>();
    bool respondida_ = false;
    bool revisando_ = false;
    QTimer cabeceras_;
    QTimer peticion_;
    QTimer goteo_;
    std::string pendiente_;
    std::size_t enviados_ = 0;
};

}  // namespace

// The listening socket. A connection it accepts waits, as the one pending connection, until the
// relay takes it; while one waits, Qt accepts no more, and the rest stay in the system's queue.
class ServidorCentral::Escucha : public QTcpServer {
  public:
    explicit Escucha(const std::optional<QSslConfiguration>& tls) : tls_(tls) {
        setMaxPendingConnections(1);
        setListenBacklogSize(kColaDeEscucha);
    }

  protected:
    void incomingConnection(qintptr descriptor) override {
        QTcpSocket* socket = nullptr;
        if (tls_) {
            auto* tls = new QSslSocket(this);
            tls->setSslConfiguration(*tls_);
            socket = tls;
        } else {
            socket = new QTcpSocket(this);
        }
        socket->setReadBufferSize(kBufferLectura);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }

  private:
    const std::optional<QSslConfiguration>& tls_;
};

ServidorCentral::ServidorCentral(const std::vector<ServicioCentral*>& servicios, Bitacora bitacora)
    : bitacora_(std::move(bitacora)),
      trabajadores_(servicios),
      tcp_(std::make_unique<Escucha>(tls_)) {
    QObject::connect(tcp_.get(), &QTcpServer::newConnection, tcp_.get(),
                     [this] { tomarConexiones(); });
    reintento_.setSingleShot(true);
    QObject::connect(&reintento_, &QTimer::timeout, [this] { tomarConexiones(); });
    // A flood of idle connections is two lines of the log: when it begins, and how many were
    // closed once none has been for 10 s.
    resumenDesalojo_.setSingleShot(true);
    resumenDesalojo_.setInterval(std::chrono::seconds(10));
    QObject::connect(&resumenDesalojo_, &QTimer::timeout, [this] {
        if (bitacora_)
            bitacora_(std::to_string(desalojadas_) +
                      " conexiones cerradas por no enviar su peticion con el servidor lleno");
        desalojadas_ = 0;
    });
}

ServidorCentral::~ServidorCentral() {
    cerrando_ = true;
    tcp_.reset();
}

bool ServidorCentral::escuchar(const QHostAddress& direccion, quint16 puerto) {
    return tcp_->listen(direccion, puerto);
}

quint16 ServidorCentral::puerto() const {
    return tcp_->serverPort();
}

std::string ServidorCentral::error() const {
    return tcp_->errorString().toStdString();
}

void ServidorCentral::tomarConexiones() {
    while (tcp_->hasPendingConnections()) {
        if (abiertas_ >= limites_.total) {
            if (!desalojando_) desalojar();
            return;
        }
        QTcpSocket* socket = tcp_->nextPendingConnection();
        const std::string direccion = socket->peerAddress().toString().toStdString();
        UsoDireccion& uso = porDireccion_[direccion];
        if (uso.abiertas >= limites_.porDireccion) {
            if (!uso.avisada && bitacora_)
                bitacora_("conexiones de " + direccion + " cerradas: ya tiene " +
                          std::to_string(uso.abiertas) + " abiertas");
            uso.avisada = true;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++uso.abiertas;
        ++abiertas_;
        const std::uint64_t numero = ++sesiones_;
        auto* sesion =
            new SesionCliente(socket, trabajadores_, falla_, metricas_, pausa_, limites_, bitacora_,
                              {[this, numero] { sinCabeceras_.erase(numero); },
                               [this, numero, direccion] { sesionTerminada(numero, direccion); }});
        sinCabeceras_[numero] = {desdeParaDesalojo(*socket), [sesion] { sesion->desalojar(); }};
    }
}

// While idle connections are being closed to make room, one taken from the queue that has sent
// nothing in all the time it waited there is likely one more of them: it may be closed a
// twentieth of `desalojo` after it was taken (time for a client that connected just now to send;
// any client sends its request, or its TLS greeting, as soon as it is connected), so that a
// flood waiting in the queue costs no full `desalojo` per round of slots.
std::chrono::steady_clock::time_point ServidorCentral::desdeParaDesalojo(const QTcpSocket& socket) {
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora >= asedioHasta_ || haEnviado(socket)) return ahora;
    return ahora - limites_.desalojo + limites_.desalojo / 20;
}

bool ServidorCentral::desalojar() {
    if (sinCabeceras_.empty()) return false;
    const auto masAntigua = sinCabeceras_.begin();
    const auto edad = std::chrono::steady_clock::now() - masAntigua->second.desde;
    if (edad < limites_.desalojo) {
        reintento_.start(std::chrono::ceil<std::chrono::milliseconds>(limites_.desalojo - edad));
        return false;
    }
    if (desalojadas_++ == 0 && bitacora_)
        bitacora_("servidor lleno: se cierran las conexiones que no envian su peticion");
    resumenDesalojo_.start();
    desalojando_ = true;
    asedioHasta_ = std::chrono::steady_clock::now() + limites_.desalojo;
    const std::function<void()> cerrar = std::move(masAntigua->second.cerrar);
    sinCabeceras_.erase(masAntigua);
    cerrar();
    return true;
}

void ServidorCentral::sesionTerminada(std::uint64_t numero, const std::string& direccion) {
    if (cerrando_) return;
    sinCabeceras_.erase(numero);
    desalojando_ = false;
    --abiertas_;
    const auto uso = porDireccion_.find(direccion);
    if (--uso->second.abiertas == 0) porDireccion_.erase(uso);
    tomarConexiones();
}
