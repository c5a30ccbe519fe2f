#include "tray/clssystray.h"

#include "comun/utf8.h"

namespace {
// The text cut to `caracteres` characters, as the record's fixed fields keep it.
std::string recortar(const std::string& texto, std::size_t caracteres) {
    return texto.substr(0, avanzarCaracteres(texto, 0, caracteres));
}
}  // namespace

clsSystray::clsSystray(std::unique_ptr<AreaNotificacion> area, QObject* parent)
    : QObject(parent), area_(std::move(area)) {
    area_->alNotificar = [this](long codigo) { MouseMove(codigo); };
}

clsSystray::~clsSystray() {
    delIcon();
}

void clsSystray::Init(const std::string& pstrTooltip) {
    icono_ = IconoBandeja::ventana;
    notificacionBandeja_.icono = iconoMostrado();
    notificacionBandeja_.banderas = NotificacionBandeja::kMensaje;
    area_->notificar(AccionBandeja::agregar, notificacionBandeja_);
    presente_ = true;
    setTooltipText(pstrTooltip);
}

std::string clsSystray::TooltipText() const {
    if (aviso_.empty()) return tooltip_;
    return tooltip_.empty() ? aviso_ : aviso_ + "\n" + tooltip_;
}

void clsSystray::setTooltipText(const std::string& texto) {
    tooltip_ = texto;
    mostrar(NotificacionBandeja::kTooltip);
}

void clsSystray::SetIcon(IconoBandeja imagen, const std::string& texto) {
    tooltip_ = texto;
    icono_ = imagen;
    mostrar(NotificacionBandeja::kIcono | NotificacionBandeja::kTooltip);
}

// The same notice again changes nothing, so that setting it after every step sends no change.
void clsSystray::setAviso(const std::string& aviso) {
    if (aviso == aviso_) return;
    aviso_ = aviso;
    mostrar(NotificacionBandeja::kIcono | NotificacionBandeja::kTooltip);
}

void clsSystray::ShowBalloonTip(const std::string& pstrMessage, IconoGlobo penIcon,
                                const std::string& pstrTitle, int plngTimeout) {
    notificacionBandeja_.globoTexto = recortar(pstrMessage, kLargoGlobo);
    notificacionBandeja_.globoTitulo = recortar(pstrTitle, kLargoTituloGlobo);
    notificacionBandeja_.globoTiempo = plngTimeout;
    notificacionBandeja_.globoIcono = penIcon;
    modificar(NotificacionBandeja::kGlobo);
}

void clsSystray::delIcon() {
    if (!presente_) return;
    area_->notificar(AccionBandeja::eliminar, notificacionBandeja_);
    presente_ = false;
}

void clsSystray::MouseMove(long codigo) {
    switch (static_cast<CodigoBandeja>(codigo)) {
        case CodigoBandeja::clicIzquierdo:
            emit LeftClick();
            break;
        case CodigoBandeja::dobleClic:
            emit DoubleClick();
            break;
        case CodigoBandeja::clicDerecho:
            emit RightClick();
            break;
        case CodigoBandeja::globoOculto:
            emit BalloonHide();
            break;
        case CodigoBandeja::globoVencido:
            emit BalloonTimeOut();
            break;
        case CodigoBandeja::globoPulsado:
            emit BalloonClicked();
            break;
        default:
            break;
    }
}

void clsSystray::mostrar(int banderas) {
    notificacionBandeja_.icono = iconoMostrado();
    notificacionBandeja_.tooltip = recortar(TooltipText(), kLargoTooltip);
    modificar(banderas);
}

// A change to an icon that is not there (before Init, after delIcon) is kept in the record and
// shown nowhere, as the notification area refuses it.
void clsSystray::modificar(int banderas) {
    notificacionBandeja_.banderas = banderas;
    if (presente_) area_->notificar(AccionBandeja::modificar, notificacionBandeja_);
}
