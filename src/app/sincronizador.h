// Everything the program runs, without its window: the database object, the tray icon, the
// exchange and the cycle, and the start-up that opens the database and starts the cycle.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ciclo.h"
#include "app/estado_sincronizador.h"
#include "app/intercambio.h"
#include "app/opciones.h"
#include "app/resumen_nodo.h"
#include "comun/interfaz.h"
#include "db/dao_conexion.h"
#include "tray/area_notificacion.h"
#include "tray/clssystray.h"

class Sincronizador {
  public:
    Sincronizador(Interfaz& interfaz, std::unique_ptr<AreaNotificacion> area,
                  const Servidor& servidor);

    // Opens the database named in "Acceso", reads the settings the run keeps, the node's key
    // ("Clave") and the server's authority, shows the tray icon and starts the cycle. False
    // when there is no database to work on, or a key or an authority that cannot be used: the
    // messages have been shown (a database that lacks the branch's settings with all it lacks),
    // the console says so and the cycle stays stopped.
    bool arrancar();
    // After a failed start: the cause passes by itself (the database held by another program,
    // a full disk, a failing disk), so that starting again later may succeed.
    bool falloPasajero() const { return falloPasajero_; }
    // The information lines: server, method, path, database and business date.
    const std::string& datos() const { return datos_; }

    // The parts it runs, for the window and the program to wire and look at. The state the
    // cycle and the exchange share is read-only from outside: they alone move it.
    DAO_Conexion& gConexion() { return gConexion_; }
    clsSystray& SysTray() { return SysTray_; }
    const EstadoSincronizador& estado() const { return estado_; }
    RegistroEstado& registro() { return registro_; }
    Intercambio& intercambio() { return intercambio_; }
    CicloSincronizacion& ciclo() { return ciclo_; }

    // The information lines for a console, each labelled: "Servidor: " (with the port),
    // "Metodo: ", "Ruta: ", then the database and the business date as datos() has them.
    std::string datosEtiquetados();

  private:
    // Counts what waits to be applied before the apply step, and says after it what it did.
    void informarAplicacion(int paso);
    void informarPasada();
    // Empty when the database is ready; otherwise the console's line.
    std::string prepararBase(const std::optional<ErrorNumerado>& errorApertura);
    void leerAjustes();
    // The key and the TLS authority for the exchange; false, with a message, when unusable.
    bool prepararIntercambio();

    DAO_Conexion gConexion_;
    clsSystray SysTray_;
    EstadoSincronizador estado_;
    RegistroEstado registro_;
    Intercambio intercambio_;
    CicloSincronizacion ciclo_;
    Interfaz& interfaz_;
    Servidor servidor_;
    std::string datos_;
    bool falloPasajero_ = false;
    std::optional<CuentaDeEntrada> antesDeAplicar_;
};
