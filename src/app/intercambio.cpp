#include "app/intercambio.h"

#include <QNetworkProxy>
#include <QSignalBlocker>
#include <QSslConfiguration>
#include <chrono>
#include <utility>

#include "app/consola.h"
#include "app/informe_error.h"
#include "comun/windows1252.h"
#include "http/firma.h"
#include "json/analizador.h"

Intercambio::Intercambio(EstadoSincronizador& estado, DAO_Conexion& gConexion, Interfaz& interfaz,
                         clsSystray& SysTray, RegistroEstado& registro, QObject* parent)
    : QObject(parent),
      estado_(estado),
      gConexion_(gConexion),
      interfaz_(interfaz),
      SysTray_(SysTray),
      registro_(registro),
      wskConection(this) {
    wskConection.setProxy(QNetworkProxy::NoProxy);
    // Over TLS the connection is up once the server's certificate has been checked.
    connect(&wskConection, &QSslSocket::connected, this, [this] {
        if (!tls_) wskConection_Connect();
    });
    connect(&wskConection, &QSslSocket::encrypted, this, &Intercambio::wskConection_Connect);
    connect(&wskConection, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errores) {
        QStringList textos;
        for (const QSslError& e : errores) textos << e.errorString();
        interfaz_.consola("Certificado del servidor rechazado: " + textos.join("; ").toStdString());
    });
    connect(&wskConection, &QTcpSocket::readyRead, this, &Intercambio::wskConection_DataArrival);
    connect(&wskConection, &QTcpSocket::disconnected, this, &Intercambio::wskConection_Close);
    connect(&wskConection, &QTcpSocket::errorOccurred, this, &Intercambio::wskConection_Error);
    connect(&wskConection, &QTcpSocket::stateChanged, this,
            [this](QAbstractSocket::SocketState s) { emit estadoSocket(s); });
}

Intercambio::~Intercambio() {
    wskConection.disconnect(this);
}

void Intercambio::usarTls(const QList<QSslCertificate>& autoridades) {
    tls_ = true;
    QSslConfiguration configuracion = QSslConfiguration::defaultConfiguration();
    if (!autoridades.isEmpty()) configuracion.setCaCertificates(autoridades);
    configuracion.setPeerVerifyMode(QSslSocket::VerifyPeer);
    wskConection.setSslConfiguration(configuracion);
}

void Intercambio::solicitarDatos() {
    if (estado_.ocupado) return;
    pasoPeticion_ = PasoCiclo::getData;
    intercambiar("servicio/getData", "");
}

void Intercambio::enviarDatos(const std::string& dato) {
    if (estado_.ocupado) return;
    const std::string carga = dato.empty() ? gConexion_.getComunicacion() : dato;
    if (carga == "null") {
        registro_.salidaMasAntigua(std::nullopt);
        interfaz_.consola("No hay datos para enviar");
        return;
    }
    loteEnviado_ = DAO_Conexion::idsDelLote(carga);
    if (!loteEnviado_.empty()) registro_.salidaMasAntigua(*loteEnviado_.begin());
    pasoPeticion_ = PasoCiclo::setData;
    intercambiar("servicio/setData", carga);
}

// Composes one request and starts its connection. The step returns at once: the wait for the
// connection is the event loop's, so that the cycle's ticks go on counting it, and the connect
// or the error event ends it. The answer is handled by the socket's events.
void Intercambio::intercambiar(const std::string& servicio, const std::string& dato) {
    interfaz_.consola("Peticion HTTP: \r\n--");
    http_.limpiarParams();
    const std::string nodo = gConexion_.getSyASys();
    http_.addParam("r", servicio, "POST");
    http_.addParam("idSyA", nodo, "POST");
    if (!dato.empty()) http_.addParam("dato", dato, "POST");
    firmar(nodo);
    peticion_ = http_.generarPeticion();
    interfaz_.consola(peticion_ + "--");
    interfaz_.consola("Conectandose al servidor...");

    // Whatever an abandoned connection left behind is not part of this answer.
    estado_.bufferRespuesta.clear();
    loteLleno_ = false;
    cerrarSocket();
    esperando_ = true;
    if (tls_)
        wskConection.connectToHostEncrypted(QString::fromStdString(http_.host()), puerto_);
    else
        wskConection.connectToHost(QString::fromStdString(http_.host()), puerto_);
}

void Intercambio::firmar(const std::string& nodo) {
    nonce_.clear();
    if (!clave_) return;
    const auto ahora = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const FirmaPeticion firma = firmarPeticion(*clave_, http_.metodo(), http_.URI(), nodo,
                                               ahora.count(), aWindows1252(http_.cuerpoPost()));
    nonce_ = firma.nonce;
    http_.addParam(kCabeceraFirma, escribirFirma(firma), "HEADER");
    if (const auto salud = salud_.leer(gConexion_, registro_.estado(), loteLleno_))
        http_.addParam(kCabeceraSalud, escribirSalud(*salud, *clave_, nonce_), "HEADER");
}

bool Intercambio::respuestaAutentica(const std::string& bytes) {
    if (!clave_) return true;
    const std::size_t lineaVacia = bytes.find("\r\n\r\n");
    const std::string firma = http_.getHeaderData(kCabeceraFirma);
    if (lineaVacia != std::string::npos && !firma.empty() &&
        respuestaFirmada(*clave_, http_.getResponseCode(), nonce_,
                         std::string_view(bytes).substr(lineaVacia + 4), firma))
        return true;
    const std::string linea =
        std::string("Respuesta rechazada: ") +
        (firma.empty() ? "el servidor central no la firmo" : "su firma no es la de la clave") +
        " (" + extractoParaConsola(http_.mResCod) + ")";
    interfaz_.consola(linea);
    registro_.fallo(pasoPeticion_, 0, linea);
    return false;
}

// The connection is up (the request goes out) or could not be made (the socket is closed).
void Intercambio::terminarEspera() {
    esperando_ = false;
    if (!estado_.ocupado || estado_.errorConexion) {
        estado_.ocupado = false;
        cerrarSocket();
        emit intercambioTerminado();
    } else {
        interfaz_.consola("Conectado, enviando datos...");
        const std::string bytes = aWindows1252(peticion_);
        wskConection.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    emit esperaTerminada();
}

void Intercambio::abandonarEspera() {
    if (!esperando_) return;
    errorDeConexion(QAbstractSocket::SocketTimeoutError, "Socket operation timed out");
}

void Intercambio::abandonarRespuesta() {
    const bool aMedias = !estado_.bufferRespuesta.empty();
    fallo(QAbstractSocket::SocketTimeoutError,
          aMedias ? "Sin respuesta completa del servidor: no cerro la conexion"
                  : "Sin respuesta del servidor",
          "Sin respuesta del servidor");
    emit intercambioTerminado();
}

void Intercambio::fallo(long numero, const std::string& linea, const std::string& bandeja) {
    interfaz_.consola(linea);
    SysTray_.SetIcon(IconoBandeja::pctError, bandeja);
    registro_.fallo(pasoPeticion_, numero, linea);
}

bool Intercambio::procesarRespuesta(const std::string& bytes) {
    const std::string respuesta = desdeWindows1252(bytes);
    http_.convertirRespuesta(respuesta);
    interfaz_.consola("Respuesta: \r\n--\r\n" + extractoParaConsola(respuesta) + "\r\n--");
    if (!respuestaAutentica(bytes)) return false;
    const std::string dato = http_.getBodyData("dato");
    if (const int codigo = http_.getResponseCode(); codigo != 200) {
        const std::string causa =
            http_.mResCod.empty() ? "La respuesta del servidor no es HTTP: no tiene linea de estado"
                                  : "El servidor respondio " + http_.mResCod + ", no 200 OK";
        interfaz_.consola(causa);
        interfaz_.consola("Ninguna accion realizada");
        registro_.fallo(pasoPeticion_, codigo, causa);
        return false;
    }
    const AnalisisJson analisis = analizar(dato, {.maximoElementos = kMaximoElementos});
    const ValorJson* valor = analisis.correcto();
    if (!valor) {
        const std::string errores = extractoParaConsola(analisis.erroresJson);
        interfaz_.consola(errores);
        registro_.fallo(pasoPeticion_, 0, "Respuesta que no se puede leer: " + errores);
        return false;
    }
    // The answer belongs to the request this exchange sent, whatever step the cycle is at now.
    if (pasoPeticion_ == PasoCiclo::getData) {
        std::optional<ErrorNumerado> rechazo;
        gConexion_.setComunicacion(valor->coleccion(), dato, &rechazo);
        // More is fetched at once only when this answer was full and all of it is held: what
        // could not be stored (the disk full, the database held, records refused) comes again,
        // and asking again at once would only bring it back before its cause has passed.
        loteLleno_ = gConexion_.recibidosUltimaRespuesta() >= kLoteCompleto;
        // Until then the step has not done its work, and --estado says so.
        if (rechazo) {
            registro_.fallo(pasoPeticion_, rechazo->numero(), rechazo->descripcion());
            return false;
        }
    } else {
        gConexion_.marcarEnviados(valor->coleccion(), loteEnviado_);
        loteLleno_ = static_cast<long>(loteEnviado_.size()) >= kLoteCompleto;
    }
    registro_.exito(pasoPeticion_);
    return true;
}

// Closing is ours, not the server's: it raises no close event.
void Intercambio::cerrarSocket() {
    {
        const QSignalBlocker bloqueo(wskConection);
        wskConection.abort();
    }
    emit estadoSocket(wskConection.state());
}

void Intercambio::errorDeConexion(int numero, const std::string& descripcion) {
    estado_.ocupado = true;
    estado_.errorConexion = true;
    fallo(numero, "Error de conexion (" + std::to_string(numero) + "): " + descripcion,
          "Error de conexion");
    if (esperando_) terminarEspera();
}

void Intercambio::wskConection_Connect() {
    estado_.ocupado = true;
    estado_.errorConexion = false;
    SysTray_.SetIcon(IconoBandeja::pctConected, "Conectado");
    if (esperando_) terminarEspera();
}

void Intercambio::wskConection_DataArrival() {
    leerLlegado();
}

// False when what arrived made the answer too big: it was dropped and the exchange is over.
bool Intercambio::leerLlegado() {
    const QByteArray llegado = wskConection.readAll();
    if (estado_.bufferRespuesta.size() + static_cast<std::size_t>(llegado.size()) <=
        kMaximoRespuesta) {
        estado_.bufferRespuesta.append(llegado.constData(),
                                       static_cast<std::size_t>(llegado.size()));
        return true;
    }
    const std::string linea = "Respuesta descartada: supera los 16 MB";
    fallo(0, linea, linea);
    std::string().swap(estado_.bufferRespuesta);
    estado_.ocupado = false;
    estado_.errorConexion = false;
    cerrarSocket();
    emit intercambioTerminado();
    return false;
}

void Intercambio::wskConection_Close() {
    if (!leerLlegado()) return;  // what was still in the socket's buffer made it too big
    const std::string respuesta = std::exchange(estado_.bufferRespuesta, {});
    if (!respuesta.empty()) {
        try {
            if (procesarRespuesta(respuesta))
                SysTray_.SetIcon(IconoBandeja::pctOK, "Sincronizacion satisfactoria");
            else  // the console and --estado say why
                SysTray_.SetIcon(IconoBandeja::pctError, "Sincronizacion con errores");
        } catch (const std::exception& e) {
            informarError(interfaz_, SysTray_, e);
            registro_.fallo(pasoPeticion_, e);
        }
    } else {
        fallo(0, "El servidor cerro la conexion sin responder", "Sin respuesta del servidor");
    }
    estado_.ocupado = false;
    estado_.errorConexion = false;
    cerrarSocket();
    emit intercambioTerminado();
}

// The server closing the connection ends an answer: the close event follows, it is no error.
// Closing it before the connection is up (during the TLS handshake) is one.
void Intercambio::wskConection_Error(QAbstractSocket::SocketError error) {
    if (error == QAbstractSocket::RemoteHostClosedError && !esperando_) return;
    errorDeConexion(error, wskConection.errorString().toStdString());
}
