// The notification area of the desktop, through Qt's tray icon: shows the record's picture,
// tooltip and balloon, and reports clicks as the notification codes of the tray icon. A desktop
// that has no notification area yet (the session still starting) gets the icon once it has one.
#pragma once

#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <memory>

#include "tray/area_notificacion.h"

class AreaNotificacionQt : public AreaNotificacion {
  public:
    // How often the desktop is asked again for a notification area while it has none.
    static constexpr int kEsperaBandeja = 5000;  // milliseconds

    // `hayBandeja` tells whether the desktop has a notification area now.
    explicit AreaNotificacionQt(
        std::function<bool()> hayBandeja = &QSystemTrayIcon::isSystemTrayAvailable,
        int esperaMs = kEsperaBandeja);

    void notificar(AccionBandeja accion, const NotificacionBandeja& registro) override;
    // The icon as the desktop shows it (visible once there is a notification area).
    const QSystemTrayIcon& icono() const { return icono_; }

  private:
    void avisar(CodigoBandeja codigo);
    void mostrarCuandoHayaBandeja();
    void aplicar(const NotificacionBandeja& registro, bool todo);

    QSystemTrayIcon icono_;
    QTimer espera_;
    std::function<bool()> hayBandeja_;
    NotificacionBandeja registro_;  // the icon as it should be shown
    bool agregado_ = false;         // added and not removed
};

// The desktop's notification area, for the program's window.
std::unique_ptr<AreaNotificacion> areaDelEscritorio();
