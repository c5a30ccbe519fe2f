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
#include "servidor/almacen_compartido.h"
#include "servidor/opciones_servidor.h"
#include "servidor/ordenes_nodos.h"
#include "servidor/retiro_periodico.h"
#include "servidor/revision.h"
#include "servidor/servidor_central.h"
#include "servidor/tls_servidor.h"

namespace {

// Log line for the relay and its admin side: the local time as HH:mm:ss, then the text, flushed by
// endl.
void anotar(const std::string& linea) {
    std::cout << QTime::currentTime().toString("HH:mm:ss").toStdString() << " " << linea
              << std::endl;
}

// Summary of the setup printed on start, e.g. an in-memory store with 4 threads, a certificate and
// no fault gives "en memoria, 4 hilos, TLS".
std::string descripcion(const OpcionesServidor& o, std::size_t hilos) {
    std::string d = o.base.empty()           ? "en memoria"
                    : esBasePostgres(o.base) ? "PostgreSQL"
                                             : "base " + o.base;
    d += ", " + std::to_string(hilos) + (hilos == 1 ? " hilo" : " hilos");
    d += o.certificado.empty() ? ", sin TLS" : ", TLS";
    if (o.servicio.abierto) d += ", abierto";
    if (o.falla != Falla::Ninguna) d += ", falla " + std::string(nombreFalla(o.falla));
    return d;
}

// The store's connections: the first one, already open, and one more for each further thread.
std::vector<std::unique_ptr<AlmacenCentral>> abrirAlmacenes(const std::string& base, int hilos) {
    // Opens one connection per thread; if any of them fails, the message is printed and every
    // connection already open is dropped, so the caller gets an empty vector and exits.
    std::vector<std::unique_ptr<AlmacenCentral>> almacenes;
    try {
        while (static_cast<int>(almacenes.size()) < hilos) almacenes.push_back(abrirAlmacen(base));
    } catch (const std::exception& e) {
        std::cerr << "No se puede abrir la base " << (esBasePostgres(base) ? "PostgreSQL" : base)
                  << ": " << e.what() << std::endl;
        almacenes.clear();
    }
    return almacenes;
}

// The admin side of --admin, listening; nothing (and a message) when it cannot be.
std::unique_ptr<Administracion> administrar(const OpcionesServidor& o, AlmacenCentral& almacen,
                                            const std::vector<ServicioCentral*>& servicios,
                                            ServidorCentral& servidor) {
    // Returns null, after a message, on an invalid address, an absent or unreadable token file, a
    // non-loopback address without a token, or a failed listen; the caller then exits with 2.
    QHostAddress direccion;
    if (!direccion.setAddress(QString::fromStdString(o.admin->first))) {
        std::cerr << "Direccion no valida para --admin: " << o.admin->first << std::endl;
        return nullptr;
    }
    // The token stays empty when no --admin-token is given, and that is accepted only on a
    // loopback address.
    AjustesAdmin ajustes{o.umbrales, ""};
    if (!o.adminToken.empty()) {
        try {
            const auto token =
                leerLineaPrivada(o.adminToken, "de token", "el token en su primera linea");
            // An absent file yields no line and is turned into the same error type as an
            // unreadable one.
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
    auto admin = std::make_unique<Administracion>(almacen, servicios, servidor, ajustes, anotar);
    if (!admin->escuchar(direccion, o.admin->second)) {
        std::cerr << "No se puede escuchar en " << o.admin->first << ":" << o.admin->second << ": "
                  << admin->error() << std::endl;
        return nullptr;
    }
    std::cout << "administracion en " << o.admin->first << ":" << admin->puerto() << std::endl;
    return admin;
}

// Runs the relay until the event loop ends: it opens the stores, builds one service per
// connection, sets limits, fault, pause and TLS, listens, starts the admin side if asked, then
// runs the loop; any failed setup step returns 2.
int escucharYServir(const OpcionesServidor& o, QCoreApplication& app) {
    QHostAddress direccion;
    if (!direccion.setAddress(QString::fromStdString(o.direccion)))
        return std::cerr << "Direccion no valida: " << o.direccion << std::endl, 2;
    const std::vector<std::unique_ptr<AlmacenCentral>> almacenes =
        abrirAlmacenes(o.base, hilosDe(o));
    if (almacenes.empty()) return 2;
    // The first connection is shared with the admin side, on the event loop's thread.
    const auto compartido = std::make_unique<AlmacenCompartido>(*almacenes.front());
    // Every service is given the same nonces object, so they all share whatever it records.
    const auto nonces = std::make_shared<NoncesVistos>();
    std::vector<std::unique_ptr<ServicioCentral>> servicios;
    std::vector<ServicioCentral*> punteros;
    for (std::size_t i = 0; i < almacenes.size(); ++i) {
        // Connection 0 is reached through the shared wrapper, because the admin side uses it too;
        // each of the others is used by one service only.
        AlmacenCentral& almacen = i == 0 ? *compartido : *almacenes[i];
        servicios.push_back(
            std::make_unique<ServicioCentral>(almacen, o.servicio, segundosDelSistema, nonces));
        punteros.push_back(servicios.back().get());
    }
    ServidorCentral servidor(punteros, anotar);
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
              << " (" << descripcion(o, punteros.size()) << ")" << std::endl;
    if (o.servicio.abierto)
        std::cout << "ATENCION: --abierto: atiende peticiones sin firma y filas para nodos no "
                     "registrados; solo para pruebas y demostraciones"
                  << std::endl;
    std::unique_ptr<Administracion> admin;
    // The assignment sits inside the condition: when --admin is given and cannot be set up, the
    // process ends with 2 before it serves anything.
    if (o.admin && !(admin = administrar(o, *compartido, punteros, servidor))) return 2;
    // The periodic job runs on the relay's worker threads and logs through anotar.
    RetiroPeriodico retiro(servidor.trabajadores(), anotar);
    terminarConSenales(app);
    const int resultado = app.exec();
    // No job may outlive what it notes into: the threads end before the admin side goes.
    servidor.trabajadores().terminar();
    anotar("servidor-central detenido");
    return resultado;
}

}  // namespace

// Options are read before the Qt application exists, so help and option errors end without it;
// after that, the first mode that applies runs: --revisar, a registry order, or serving.
int main(int argc, char** argv) {
    const OpcionesServidor o =
        leerOpcionesServidor(std::vector<std::string>(argv + 1, argv + argc));
    // Help exits with 0; an option error exits with 2 and prints the usage text on stderr.
    if (o.ayuda) return std::cout << kUsoServidor, 0;
    if (!o.error.empty()) return std::cerr << o.error << "\n\n" << kUsoServidor, 2;
    QCoreApplication aplicacion(argc, argv);
    if (o.revisar) {
        // A check that finds no store says so as unknown (3), rather than judge an empty new one.
        if (!esBasePostgres(o.base) && !std::filesystem::exists(o.base))
            return std::cerr << "No existe la base " << o.base << std::endl, 3;
        // In check mode a store that fails to open, or to be read, also exits with 3, the same
        // unknown as a missing store.
        const auto almacenes = abrirAlmacenes(o.base, 1);
        if (almacenes.empty()) return 3;
        try {
            // The result of revisarNodos is the exit status.
            return revisarNodos(*almacenes.front(), o.umbrales, segundosDelSistema(), std::cout);
        } catch (const std::exception& e) {
            return std::cerr << "No se pudo leer la base: " << e.what() << std::endl, 3;
        }
    }
    if (o.orden != OrdenNodos::Ninguna) {
        // Registry orders use a single connection and exit with 2 when it cannot be opened or the
        // change fails.
        const auto almacenes = abrirAlmacenes(o.base, 1);
        if (almacenes.empty()) return 2;
        try {
            return ejecutarOrdenNodos(o, *almacenes.front(), std::cout, std::cerr);
        } catch (const std::exception& e) {
            return std::cerr << "No se pudo cambiar el registro de nodos: " << e.what()
                             << std::endl,
                   2;
        }
    }
    return escucharYServir(o, aplicacion);
}
