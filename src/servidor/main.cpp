// servidor-central: the reference central relay of the synchroniser. It keeps the rows the
// registered nodes send and hands each node the rows addressed to it; with --alta-nodo,
// --baja-nodo and --nodos it keeps the registry of nodes and ends; with --revisar it says how
// every node stands and ends with the status monitoring systems read.

#include <QCoreApplication>
#include <QHostAddress>
#include <QTime>
#include <filesystem>
#include <iostream>
#include <memory>

#include "comun/archivo_privado.h"
#include "senales/senales_terminacion.h"
#include "servidor/administracion.h"
#include "servidor/opciones_servidor.h"
#include "servidor/ordenes_nodos.h"
#include "servidor/retiro_periodico.h"
#include "servidor/revision.h"
#include "servidor/servidor_central.h"
#include "servidor/tls_servidor.h"

namespace {

void anotar(const std::string& linea) {
    std::cout << QTime::currentTime().toString("HH:mm:ss").toStdString() << " " << linea
              << std::endl;
}

std::string descripcion(const OpcionesServidor& o) {
    std::string d = o.base.empty() ? "en memoria" : "base " + o.base;
    d += o.certificado.empty() ? ", sin TLS" : ", TLS";
    if (o.servicio.abierto) d += ", abierto";
    if (o.falla != Falla::Ninguna) d += ", falla " + std::string(nombreFalla(o.falla));
    return d;
}

std::unique_ptr<AlmacenCentral> abrirAlmacen(const std::string& base) {
    try {
        return std::make_unique<AlmacenCentral>(base);
    } catch (const std::exception& e) {
        std::cerr << "No se puede abrir la base " << base << ": " << e.what() << std::endl;
        return nullptr;
    }
}

// The admin side of --admin, listening; nothing (and a message) when it cannot be.
std::unique_ptr<Administracion> administrar(const OpcionesServidor& o, AlmacenCentral& almacen,
                                            ServicioCentral& servicio, ServidorCentral& servidor) {
    QHostAddress direccion;
    if (!direccion.setAddress(QString::fromStdString(o.admin->first))) {
        std::cerr << "Direccion no valida para --admin: " << o.admin->first << std::endl;
        return nullptr;
    }
    AjustesAdmin ajustes{o.umbrales, ""};
    if (!o.adminToken.empty()) {
        try {
            const auto token =
                leerLineaPrivada(o.adminToken, "de token", "el token en su primera linea");
            if (!token) throw ErrorArchivoPrivado("No existe el archivo de token " + o.adminToken);
            ajustes.token = *token;
        } catch (const ErrorArchivoPrivado& e) {
            std::cerr << e.what() << std::endl;
            return nullptr;
        }
    } else if (!direccion.isLoopback()) {
        std::cerr << "--admin en " << o.admin->first
                  << " necesita --admin-token: fuera de loopback cualquiera podria verlo"
                  << std::endl;
        return nullptr;
    }
    auto admin = std::make_unique<Administracion>(almacen, servicio, servidor, ajustes, anotar);
    if (!admin->escuchar(direccion, o.admin->second)) {
        std::cerr << "No se puede escuchar en " << o.admin->first << ":" << o.admin->second << ": "
                  << admin->error() << std::endl;
        return nullptr;
    }
    std::cout << "administracion en " << o.admin->first << ":" << admin->puerto() << std::endl;
    return admin;
}

int escucharYServir(const OpcionesServidor& o, AlmacenCentral& almacen, QCoreApplication& app) {
    QHostAddress direccion;
    if (!direccion.setAddress(QString::fromStdString(o.direccion)))
        return std::cerr << "Direccion no valida: " << o.direccion << std::endl, 2;
    ServicioCentral servicio(almacen, o.servicio);
    ServidorCentral servidor(servicio, anotar);
    servidor.fijarLimites(o.limites);
    servidor.fijarFalla(o.falla);
    servidor.fijarPausa(std::chrono::milliseconds(o.pausaMs));
    if (!o.certificado.empty()) {
        try {
            servidor.fijarTls(configuracionTls(o.certificado, o.llave));
        } catch (const ErrorTls& e) {
            return std::cerr << e.what() << std::endl, 2;
        }
    }
    if (!servidor.escuchar(direccion, o.puerto)) {
        std::cerr << "No se puede escuchar en " << o.direccion << ":" << o.puerto << ": "
                  << servidor.error() << std::endl;
        return 2;
    }
    std::cout << "servidor-central escuchando en " << o.direccion << ":" << servidor.puerto()
              << " (" << descripcion(o) << ")" << std::endl;
    if (o.servicio.abierto)
        std::cout << "ATENCION: --abierto: atiende peticiones sin firma y filas para nodos no "
                     "registrados; solo para pruebas y demostraciones"
                  << std::endl;
    std::unique_ptr<Administracion> admin;
    if (o.admin && !(admin = administrar(o, almacen, servicio, servidor))) return 2;
    RetiroPeriodico retiro(servicio, anotar);
    terminarConSenales(app);
    const int resultado = app.exec();
    anotar("servidor-central detenido");
    return resultado;
}

}  // namespace

int main(int argc, char** argv) {
    const OpcionesServidor o =
        leerOpcionesServidor(std::vector<std::string>(argv + 1, argv + argc));
    if (o.ayuda) return std::cout << kUsoServidor, 0;
    if (!o.error.empty()) return std::cerr << o.error << "\n\n" << kUsoServidor, 2;
    QCoreApplication aplicacion(argc, argv);
    // A check that finds no store says so as unknown (3), rather than judge an empty new one.
    if (o.revisar && !std::filesystem::exists(o.base))
        return std::cerr << "No existe la base " << o.base << std::endl, 3;
    const std::unique_ptr<AlmacenCentral> almacen = abrirAlmacen(o.base);
    if (!almacen) return o.revisar ? 3 : 2;
    if (o.revisar) {
        try {
            return revisarNodos(*almacen, o.umbrales, segundosDelSistema(), std::cout);
        } catch (const std::exception& e) {
            return std::cerr << "No se pudo leer la base: " << e.what() << std::endl, 3;
        }
    }
    if (o.orden != OrdenNodos::Ninguna) {
        try {
            return ejecutarOrdenNodos(o, *almacen, std::cout, std::cerr);
        } catch (const std::exception& e) {
            return std::cerr << "No se pudo cambiar el registro de nodos: " << e.what()
                             << std::endl,
                   2;
        }
    }
    return escucharYServir(o, *almacen, aplicacion);
}
