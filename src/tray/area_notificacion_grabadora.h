// The stand-in for the notification area where there is none (no window, tests): it shows
// nothing and records every call, so that the icon's states can be read back.
#pragma once

#include <vector>

#include "tray/area_notificacion.h"

class AreaNotificacionGrabadora : public AreaNotificacion {
  public:
    struct Llamada {
        AccionBandeja accion;
        NotificacionBandeja registro;
    };

    void notificar(AccionBandeja accion, const NotificacionBandeja& registro) override {
        llamadas.push_back({accion, registro});
    }

    std::vector<Llamada> llamadas;
};
