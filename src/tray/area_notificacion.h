// The notification area as the tray icon sees it: the record that describes the icon (picture,
// tooltip, balloon) and the one call that adds, changes or removes it, on whatever desktop runs.
#pragma once

#include <functional>
#include <string>

// The pictures the icon can show: the window's own and the four states of the exchange.
enum class IconoBandeja { ventana, pctDisconected, pctConected, pctOK, pctError };

// What a balloon carries besides its text: the kind of icon shown beside it.
enum class IconoGlobo { ninguno = 0, informacion = 1, advertencia = 2, error = 3 };

// The icon's record. `banderas` names the parts an add or a change carries.
struct NotificacionBandeja {
    static constexpr int kMensaje = 1;
    static constexpr int kIcono = 2;
    static constexpr int kTooltip = 4;
    static constexpr int kGlobo = 16;

    int banderas = 0;
    IconoBandeja icono = IconoBandeja::ventana;
    std::string tooltip;
    std::string globoTexto;
    std::string globoTitulo;
    int globoTiempo = 0;  // milliseconds
    IconoGlobo globoIcono = IconoGlobo::ninguno;
};

enum class AccionBandeja { agregar = 0, modificar = 1, eliminar = 2 };

// What the person did with the icon, as the notification area reports it: the codes of the
// mouse messages and of the balloon's notifications.
enum class CodigoBandeja : long {
    clicIzquierdo = 514,
    dobleClic = 515,
    clicDerecho = 517,
    globoOculto = 1027,
    globoVencido = 1028,
    globoPulsado = 7695,
};

class AreaNotificacion {
  public:
    virtual ~AreaNotificacion() = default;
    virtual void notificar(AccionBandeja accion, const NotificacionBandeja& registro) = 0;

    // Where the area sends what the person does with the icon, as notification codes.
    std::function<void(long codigo)> alNotificar;
};
