// The relay's admin side, when it is started with --admin: what it sees of each node written to
// the store every second (and at the end), its requests counted, and the listener of the views.
#pragma once

#include <QTimer>
#include <chrono>

#include "servidor/metricas_proceso.h"
#include "servidor/seguimiento_nodos.h"
#include "servidor/servicio_admin.h"
#include "servidor/servidor_admin.h"
#include "servidor/servidor_central.h"

class Administracion {
  public:
    static constexpr std::chrono::seconds kVolcado{1};

    // Starts noting what the `servicios` (one per thread of the relay) see and `servidor`
    // answers; `bitacora` hears of a failed write (what was seen is then kept for the next one).
    // `almacen` is used on this object's thread only.
    Administracion(AlmacenCentral& almacen, std::vector<ServicioCentral*> servicios,
                   ServidorCentral& servidor, AjustesAdmin ajustes,
                   ServidorCentral::Bitacora bitacora, RelojCentral reloj = segundosDelSistema);
    // Writes what is still unwritten, and stops noting.
    ~Administracion();
    Administracion(const Administracion&) = delete;
    Administracion& operator=(const Administracion&) = delete;

    bool escuchar(const QHostAddress& direccion, quint16 puerto) {
        return listener_.escuchar(direccion, puerto);
    }
    quint16 puerto() const { return listener_.puerto(); }
    std::string error() const { return listener_.error(); }

  private:
    void volcar();

    AlmacenCentral& almacen_;
    std::vector<ServicioCentral*> servicios_;
    ServidorCentral& servidor_;
    ServidorCentral::Bitacora bitacora_;
    SeguimientoNodos seguimiento_;
    MetricasProceso metricas_;
    ServicioAdmin vistas_;
    ServidorAdmin listener_;
    QTimer volcado_;
    bool fallando_ = false;  // the last write failed: the log said so once
};
