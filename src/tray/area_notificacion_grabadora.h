// The stand-in for the notification area where there is none (no window, tests): it shows
// nothing and records the latest calls, so that the icon's states can be read back.
#pragma once

#include <cstddef>
#include <deque>

#include "tray/area_notificacion.h"

class AreaNotificacionGrabadora : public AreaNotificacion {
  public:
    // Calls kept; older ones are forgotten, so that a long run does not grow without end.
    static constexpr std::size_t kLlamadasGuardadas = 1000;

    struct Llamada {
        AccionBandeja accion;
        NotificacionBandeja registro;
    };

    void notificar(AccionBandeja accion, const NotificacionBandeja& registro) override {
        if (llamadas.size() == kLlamadasGuardadas) llamadas.pop_front();
        llamadas.push_back({accion, registro});
    }

    std::deque<Llamada> llamadas;
};
