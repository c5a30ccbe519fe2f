// sincronizador: the synchroniser of a point-of-sale node, with its window and tray icon, or
// without them (--sin-ventana) on machines that have no desktop.

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <utility>

#include "app/frmsincronizador.h"
#include "app/instancia_unica.h"
#include "app/opciones.h"
#include "app/ordenes_estado.h"
#include "app/sincronizador.h"
#include "app/vigilancia_systemd.h"
#include "comun/fechas.h"
#include "comun/interfaz_terminal.h"
#include "comun/reloj.h"
#include "comun/utilidades.h"
#include "esquema/esquema.h"
#include "senales/senales_terminacion.h"
#include "tray/area_notificacion_grabadora.h"
#include "tray/area_notificacion_qt.h"
#include "version_sincronizador.h"

namespace {

constexpr int kSalidaError = 1;
constexpr int kSalidaSinBase = 2;
constexpr int kSalidaYaEnEjecucion = 3;
// The database cannot be used now for a cause that passes (held by another program, a full
// disk): the service starts the node again a little later.
constexpr int kSalidaPasajera = 4;
const char* const kYaEnEjecucion = "La Aplicación ya esta en ejecución";

// Why the folder cannot be held: the status to end with and the message, or nothing when it is
// held now.
std::optional<std::pair<int, std::string>> sinLaCarpeta(InstanciaUnica& instancia) {
    if (instancia.adquirir()) return std::nullopt;
    if (instancia.error().empty()) return std::make_pair(kSalidaYaEnEjecucion, kYaEnEjecucion);
    return std::make_pair(kSalidaError, "No se puede bloquear la carpeta (" + instancia.error() +
                                            "): quien corre el sincronizador debe poder "
                                            "escribir en ella");
}

int crearBase(const std::string& ruta) {
    try {
        crearBaseDeDatos(ruta);
    } catch (const std::exception& e) {
        std::cerr << "sincronizador: no se pudo crear " << ruta << ": " << e.what() << std::endl;
        return kSalidaError;
    }
    std::cout << "Base de datos creada: " << ruta << std::endl;
    return 0;
}

void prepararCiclo(Sincronizador& sincronizador, const Opciones& opciones) {
    CicloSincronizacion& ciclo = sincronizador.ciclo();
    if (opciones.intervalo) ciclo.timerOps().setInterval(*opciones.intervalo);
    ciclo.setDrenaje(!opciones.ritmoEstricto);
    if (opciones.ciclos == 0) return;
    QObject::connect(&ciclo, &CicloSincronizacion::cicloCompletado,
                     [restantes = opciones.ciclos]() mutable {
                         if (--restantes == 0) QCoreApplication::exit(0);
                     });
}

int correrSinVentana(int argc, char** argv, const Opciones& opciones) {
    QCoreApplication app(argc, argv);
    terminarConSenales(app);
    InterfazTerminal interfaz;
    InstanciaUnica instancia(CarpetaPrograma::ruta());
    if (const auto fallo = sinLaCarpeta(instancia)) {
        interfaz.mensaje(fallo->second);
        return fallo->first;
    }
    Sincronizador sincronizador(interfaz, std::make_unique<AreaNotificacionGrabadora>(),
                                opciones.servidor);
    prepararCiclo(sincronizador, opciones);
    // Each step's trace is opened by the local time and the step's number.
    QObject::connect(&sincronizador.ciclo(), &CicloSincronizacion::pasoIniciado, [](int paso) {
        std::cout << "--- " << formatearFecha(Reloj::ahora(), "HH:mm:ss") << " paso " << paso
                  << " ---" << std::endl;
    });
    const bool lista = sincronizador.arrancar();
    const std::string datos = sincronizador.datosEtiquetados();
    interfaz.consola(datos.substr(0, datos.size() - 2));  // without the last line break
    if (!lista) return sincronizador.falloPasajero() ? kSalidaPasajera : kSalidaSinBase;
    avisarListoASystemd();
    vigilarConSystemd(sincronizador.ciclo());
    return ejecutarHastaSenal(app);
}

int correrConVentana(int argc, char** argv, const Opciones& opciones) {
    QApplication app(argc, argv);
    terminarConSenales(app);
    InstanciaUnica instancia(CarpetaPrograma::ruta());
    if (const auto fallo = sinLaCarpeta(instancia)) {
        // Started with the desktop session while the service (or another window) works on the
        // folder: one line, and no box that nobody asked for stays open.
        if (opciones.alIniciarSesion) {
            std::cerr << "sincronizador: "
                      << (fallo->first == kSalidaYaEnEjecucion
                              ? CarpetaPrograma::ruta() +
                                    " ya tiene un sincronizador (el servicio u otra ventana); "
                                    "esta ventana no se abre"
                              : fallo->second)
                      << std::endl;
            return fallo->first;
        }
        QMessageBox::warning(nullptr, QStringLiteral("Sincronizador"),
                             QString::fromStdString(fallo->second));
        return fallo->first;
    }
    frmSincronizador ventana(areaDelEscritorio(), opciones.servidor);
    prepararCiclo(ventana.sincronizador(), opciones);
    ventana.arrancar();
    ventana.show();
    return ejecutarHastaSenal(app);
}

}  // namespace

int main(int argc, char** argv) {
    Opciones opciones;
    try {
        opciones = analizarOpciones({argv + 1, argv + argc}, std::getenv("SINCRONIZADOR_SERVIDOR"),
                                    std::getenv("SINCRONIZADOR_CA"));
    } catch (const ErrorOpciones& e) {
        std::cerr << "sincronizador: " << e.what() << "\nPruebe: sincronizador --help" << std::endl;
        return kSalidaError;
    }
    if (opciones.ayuda) {
        std::cout << textoAyuda();
        return 0;
    }
    if (opciones.version) {
        std::cout << "sincronizador " << SINCRONIZADOR_VERSION << std::endl;
        return 0;
    }
    if (opciones.crearBase) return crearBase(*opciones.crearBase);
    if (opciones.carpeta) CarpetaPrograma::fijar(*opciones.carpeta);
    if (opciones.estado)
        return correrEstado(opciones.json,
                            opciones.retrasoMaximo.value_or(kRetrasoMaximoPorOmision));
    if (opciones.preparar) return correrPreparar(*opciones.preparar);
    if (opciones.reintentar) return correrReintentar(*opciones.reintentar);
    if (opciones.descartar) return correrDescartar(*opciones.descartar);
    return opciones.sinVentana ? correrSinVentana(argc, argv, opciones)
                               : correrConVentana(argc, argv, opciones);
}
