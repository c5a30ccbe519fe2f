#include "servidor/administracion.h"

Administracion::Administracion(AlmacenCentral& almacen, std::vector<ServicioCentral*> servicios,
                               ServidorCentral& servidor, AjustesAdmin ajustes,
                               ServidorCentral::Bitacora bitacora, RelojCentral reloj)
    : almacen_(almacen),
      servicios_(std::move(servicios)),
      servidor_(servidor),
      bitacora_(std::move(bitacora)),
      vistas_(almacen, seguimiento_, metricas_, std::move(ajustes), std::move(reloj)),
      listener_(vistas_) {
    for (ServicioCentral* servicio : servicios_) servicio->fijarSeguimiento(&seguimiento_);
    servidor_.fijarMetricas(&metricas_);
    QObject::connect(&volcado_, &QTimer::timeout, [this] { volcar(); });
    volcado_.start(kVolcado);
}

Administracion::~Administracion() {
    for (ServicioCentral* servicio : servicios_) servicio->fijarSeguimiento(nullptr);
    servidor_.fijarMetricas(nullptr);
    volcar();
}

void Administracion::volcar() {
    try {
        seguimiento_.volcar(almacen_);
        fallando_ = false;
    } catch (const std::exception& e) {
        if (!fallando_ && bitacora_)
            bitacora_(std::string("no se pudo anotar lo visto de las sucursales: ") + e.what());
        fallando_ = true;
    }
}
