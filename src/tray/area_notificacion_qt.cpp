#include "tray/area_notificacion_qt.h"

#include "tray/iconos.h"

AreaNotificacionQt::AreaNotificacionQt(std::function<bool()> hayBandeja, int esperaMs)
    : hayBandeja_(std::move(hayBandeja)) {
    QObject::connect(&icono_, &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason motivo) {
                         switch (motivo) {
                             case QSystemTrayIcon::Trigger:
                                 avisar(CodigoBandeja::clicIzquierdo);
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 avisar(CodigoBandeja::dobleClic);
                                 break;
                             case QSystemTrayIcon::Context:
                                 avisar(CodigoBandeja::clicDerecho);
                                 break;
                             default:
                                 break;
                         }
                     });
    QObject::connect(&icono_, &QSystemTrayIcon::messageClicked,
                     [this] { avisar(CodigoBandeja::globoPulsado); });
    espera_.setInterval(esperaMs);
    QObject::connect(&espera_, &QTimer::timeout, [this] { mostrarCuandoHayaBandeja(); });
}

// Changes made while the desktop has no notification area are kept, and the icon shows the last
// of them when the area appears (a balloon meanwhile is not shown: it would be out of date).
void AreaNotificacionQt::notificar(AccionBandeja accion, const NotificacionBandeja& registro) {
    if (accion == AccionBandeja::eliminar) {
        agregado_ = false;
        espera_.stop();
        icono_.hide();
        return;
    }
    const bool agregar = accion == AccionBandeja::agregar;
    if (agregar || (registro.banderas & NotificacionBandeja::kIcono))
        registro_.icono = registro.icono;
    if (agregar || (registro.banderas & NotificacionBandeja::kTooltip))
        registro_.tooltip = registro.tooltip;
    if (agregar) agregado_ = true;
    if (icono_.isVisible()) {
        aplicar(registro, agregar);
    } else if (agregado_) {
        mostrarCuandoHayaBandeja();
    }
}

void AreaNotificacionQt::mostrarCuandoHayaBandeja() {
    if (!agregado_) return;
    if (!hayBandeja_()) {
        if (!espera_.isActive()) espera_.start();
        return;
    }
    espera_.stop();
    aplicar(registro_, true);
    icono_.show();
}

void AreaNotificacionQt::aplicar(const NotificacionBandeja& registro, bool todo) {
    if (todo || (registro.banderas & NotificacionBandeja::kIcono))
        icono_.setIcon(iconoBandeja(registro.icono));
    if (todo || (registro.banderas & NotificacionBandeja::kTooltip))
        icono_.setToolTip(QString::fromStdString(registro.tooltip));
    if (registro.banderas & NotificacionBandeja::kGlobo) {
        icono_.showMessage(QString::fromStdString(registro.globoTitulo),
                           QString::fromStdString(registro.globoTexto),
                           static_cast<QSystemTrayIcon::MessageIcon>(registro.globoIcono),
                           registro.globoTiempo);
    }
}

void AreaNotificacionQt::avisar(CodigoBandeja codigo) {
    if (alNotificar) alNotificar(static_cast<long>(codigo));
}

std::unique_ptr<AreaNotificacion> areaDelEscritorio() {
    return std::make_unique<AreaNotificacionQt>();
}
