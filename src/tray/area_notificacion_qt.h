// The notification area of the desktop, through Qt's tray icon: shows the record's picture,
// tooltip and balloon, and reports clicks as the notification codes of the tray icon.
#pragma once

#include <QSystemTrayIcon>
#include <memory>

#include "tray/area_notificacion.h"

class AreaNotificacionQt : public AreaNotificacion {
  public:
    AreaNotificacionQt();

    void notificar(AccionBandeja accion, const NotificacionBandeja& registro) override;

  private:
    void avisar(long codigo);

    QSystemTrayIcon icono_;
};

// The desktop's notification area when it has one, else the recording stand-in.
std::unique_ptr<AreaNotificacion> areaDelEscritorio();
