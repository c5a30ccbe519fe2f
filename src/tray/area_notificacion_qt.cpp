#include "tray/area_notificacion_qt.h"

#include "tray/area_notificacion_grabadora.h"
#include "tray/iconos.h"

AreaNotificacionQt::AreaNotificacionQt() {
    QObject::connect(&icono_, &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason motivo) {
                         switch (motivo) {
                             case QSystemTrayIcon::Trigger:
                                 avisar(514);
                                 break;
                             case QSystemTrayIcon::DoubleClick:
                                 avisar(515);
                                 break;
                             case QSystemTrayIcon::Context:
                                 avisar(517);
                                 break;
                             default:
                                 break;
                         }
                     });
    QObject::connect(&icono_, &QSystemTrayIcon::messageClicked, [this] { avisar(7695); });
}

void AreaNotificacionQt::notificar(AccionBandeja accion, const NotificacionBandeja& registro) {
    if (accion == AccionBandeja::eliminar) {
        icono_.hide();
        return;
    }
    const bool agregar = accion == AccionBandeja::agregar;
    if (agregar || (registro.banderas & NotificacionBandeja::kIcono)) {
        icono_.setIcon(iconoBandeja(registro.icono));
    }
    if (agregar || (registro.banderas & NotificacionBandeja::kTooltip)) {
        icono_.setToolTip(QString::fromStdString(registro.tooltip));
    }
    if (registro.banderas & NotificacionBandeja::kGlobo) {
        icono_.showMessage(QString::fromStdString(registro.globoTitulo),
                           QString::fromStdString(registro.globoTexto),
                           static_cast<QSystemTrayIcon::MessageIcon>(registro.globoIcono),
                           registro.globoTiempo);
    }
    if (agregar) icono_.show();
}

void AreaNotificacionQt::avisar(long codigo) {
    if (alNotificar) alNotificar(codigo);
}

std::unique_ptr<AreaNotificacion> areaDelEscritorio() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) return std::make_unique<AreaNotificacionQt>();
    return std::make_unique<AreaNotificacionGrabadora>();
}
