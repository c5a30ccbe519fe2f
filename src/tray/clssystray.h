// The program's icon in the notification area: its picture, its tooltip (127 characters at
// most), a notice that outlasts them, a balloon, its removal, and the notification codes as events.
#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "tray/area_notificacion.h"

class clsSystray : public QObject {
    Q_OBJECT

  public:
    static constexpr std::size_t kLargoTooltip = 127;
    static constexpr std::size_t kLargoGlobo = 255;
    static constexpr std::size_t kLargoTituloGlobo = 63;

    explicit clsSystray(std::unique_ptr<AreaNotificacion> area, QObject* parent = nullptr);
    ~clsSystray() override;  // removes the icon

    // Adds the icon with the window's picture, then sets its tooltip.
    void Init(const std::string& pstrTooltip);
    // The tooltip as shown, whole: the notice, if any, then the text set last.
    std::string TooltipText() const;
    void setTooltipText(const std::string& texto);
    // Changes picture and tooltip at once.
    void SetIcon(IconoBandeja imagen, const std::string& texto);
    // A notice that stays until it is cleared with an empty text: meanwhile the icon keeps the
    // error picture and its tooltip opens with the notice, whatever is set in between; clearing
    // it brings back the picture and text set last.
    void setAviso(const std::string& aviso);
    const std::string& aviso() const { return aviso_; }
    void ShowBalloonTip(const std::string& pstrMessage, IconoGlobo penIcon,
                        const std::string& pstrTitle, int plngTimeout);
    void delIcon();
    // A notification code from the notification area (`CodigoBandeja`): left click, double
    // click, right click, balloon hidden, balloon timed out, balloon clicked; any other, none.
    void MouseMove(long codigo);

    bool presente() const { return presente_; }

  signals:
    void LeftClick();
    void RightClick();
    void DoubleClick();
    void BalloonHide();
    void BalloonTimeOut();
    void BalloonClicked();

  private:
    // Writes the picture and the tooltip shown into the record, then hands on the change.
    void mostrar(int banderas);
    void modificar(int banderas);
    IconoBandeja iconoMostrado() const { return aviso_.empty() ? icono_ : IconoBandeja::pctError; }

    std::unique_ptr<AreaNotificacion> area_;
    NotificacionBandeja notificacionBandeja_;
    IconoBandeja icono_ = IconoBandeja::ventana;  // the picture set last
    std::string tooltip_;                         // the text set last
    std::string aviso_;
    bool presente_ = false;
};
