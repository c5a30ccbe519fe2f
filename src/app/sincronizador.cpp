#include "app/sincronizador.h"

#include <QFile>
#include <filesystem>

#include "app/clave_nodo.h"
#include "app/consola.h"
#include "comun/error_numerado.h"
#include "comun/utilidades.h"
#include "db/preparacion_sucursal.h"

Sincronizador::Sincronizador(Interfaz& interfaz, std::unique_ptr<AreaNotificacion> area,
                             const Servidor& servidor)
    : gConexion_(interfaz),
      SysTray_(std::move(area)),
      registro_(gConexion_),
      intercambio_(estado_, gConexion_, interfaz, SysTray_, registro_),
      ciclo_(estado_, intercambio_, gConexion_, interfaz, SysTray_, registro_),
      interfaz_(interfaz),
      servidor_(servidor) {
    intercambio_.setPuerto(servidor.puerto);
    QObject::connect(&ciclo_, &CicloSincronizacion::pasoIniciado, &ciclo_,
                     [this](int paso) { informarAplicacion(paso); });
    QObject::connect(&ciclo_, &CicloSincronizacion::cicloCompletado, &ciclo_,
                     [this] { informarPasada(); });
}

std::string Sincronizador::datosEtiquetados() {
    const clsHTTP& http = intercambio_.http();
    std::string resto = datos_;
    for (int linea = 0; linea < 3; ++linea) resto.erase(0, resto.find("\r\n") + 2);
    const bool ipv6 = http.host().find(':') != std::string::npos;
    return "Servidor: " + std::string(servidor_.tls ? "https://" : "") +
           (ipv6 ? "[" + http.host() + "]" : http.host()) + ":" + std::to_string(servidor_.puerto) +
           "\r\nMetodo: " + http.metodo() + "\r\nRuta: " + http.URI() + "\r\n" + resto;
}

void Sincronizador::informarAplicacion(int paso) {
    antesDeAplicar_.reset();
    if (paso != static_cast<int>(PasoCiclo::aplicacion)) return;
    try {
        antesDeAplicar_ = contarEntrada(gConexion_);
    } catch (const ErrorNumerado&) {
        // Unreadable now: the pass says nothing of its counts.
    }
}

void Sincronizador::informarPasada() {
    if (!antesDeAplicar_) return;
    try {
        interfaz_.consola(lineaDePasada(*antesDeAplicar_, contarEntrada(gConexion_)));
    } catch (const ErrorNumerado&) {
    }
    antesDeAplicar_.reset();
}

bool Sincronizador::arrancar() {
    std::optional<ErrorNumerado> errorApertura;
    try {
        gConexion_.conectar();  // the path is still empty: the database object reads "Acceso"
    } catch (const ErrorNumerado& e) {
        errorApertura = e;
    }

    clsHTTP& http = intercambio_.http();
    http.setMetodo("POST");
    http.setHost(servidor_.host);
    http.setURI("/sincronizador/");
    datos_ = http.host() + "\r\n" + http.metodo() + "\r\n" + http.URI() + "\r\n";
    interfaz_.procesarEventos();

    const std::string rutaBaseDatos = leerArchivoConfiguracion(interfaz_);
    datos_ += "Base de datos: " + rutaBaseDatos + "\r\n";
    gConexion_.setDataFile(rutaBaseDatos);

    const std::string sinBase = prepararBase(errorApertura);
    bool lista = sinBase.empty();
    if (!lista) interfaz_.consola(sinBase);
    lista = lista && prepararIntercambio();

    SysTray_.Init("Sincronizador Orbeta");
    SysTray_.SetIcon(IconoBandeja::pctDisconected, "Conectando");
    if (lista) ciclo_.timerOps().start();
    return lista;
}

// A database that is named but cannot be opened or read is reported, and counts as missing; one
// that lacks the branch's settings is reported with everything it lacks, not one per start.
std::string Sincronizador::prepararBase(const std::optional<ErrorNumerado>& errorApertura) {
    const std::string kSinBase = "No se encuentra la base de datos";
    falloPasajero_ = false;
    try {
        if (!errorApertura) gConexion_.cargarDigitosCodigoInv();
        if (gConexion_.dataFile().empty()) {
            if (std::filesystem::is_regular_file(rutaArchivoConfiguracion()))
                interfaz_.mensaje("El archivo de configuracion " + rutaArchivoConfiguracion() +
                                  " no nombra ninguna base de datos: su primera linea esta vacia");
            return kSinBase;
        }
        if (errorApertura) throw *errorApertura;
        if (const std::vector<Falta> faltas = revisarSucursal(gConexion_);
            impidenArrancar(faltas)) {
            interfaz_.mensaje(mensajeNoLista(gConexion_.conexion().ruta(), faltas));
            return "La base de datos no esta lista para sincronizar";
        }
        leerAjustes();
        return {};
    } catch (const std::exception& e) {
        interfaz_.mensaje(lineaDeError(e));
        const auto* numerado = dynamic_cast<const ErrorNumerado*>(&e);
        // A read-only disk is left to a person: it is how a disk that fails is kept from harm.
        falloPasajero_ =
            numerado && DAO_Conexion::fallaPasajera(*numerado) && numerado->numero() != 3027;
        if (falloPasajero_) return "La base de datos no se puede usar por ahora";
        return kSinBase;
    }
}

bool Sincronizador::prepararIntercambio() {
    try {
        intercambio_.setClave(leerClaveNodo(rutaArchivoClave()));
    } catch (const ErrorClave& e) {
        interfaz_.mensaje(e.what());
        return false;
    }
    if (!servidor_.tls) return true;
    QList<QSslCertificate> autoridades;
    if (!servidor_.ca.empty()) {
        QFile archivo(QString::fromStdString(servidor_.ca));
        if (archivo.open(QIODevice::ReadOnly))
            autoridades = QSslCertificate::fromData(archivo.readAll(), QSsl::Pem);
        if (autoridades.isEmpty()) {
            interfaz_.mensaje("No se puede leer la autoridad " + servidor_.ca +
                              ": no es un archivo PEM con certificados");
            return false;
        }
    }
    intercambio_.usarTls(autoridades);
    return true;
}

// The node's settings, kept by its database object for the whole run.
void Sincronizador::leerAjustes() {
    AjustesNodo& ajustes = gConexion_.ajustes();
    ajustes.gFechaSistema = gConexion_.getFechaSys();
    datos_ += "Fecha del sistema: " + ajustes.gFechaSistema + "\r\n";
    ajustes.gIdCliente = gConexion_.getClaveCliente();
    gConexion_.getSyASys();  // the node identifier is read at every step: a missing one is said now
    ajustes.gRegimen = gConexion_.getRegimen();
    ajustes.gEsTerminalCliente = gConexion_.getEsTerminalCliente();
    ajustes.gEsServidor = gConexion_.getEsServidor();
    registro_.cargar();
}
