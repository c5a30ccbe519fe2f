/*
 * Tests of clsSystray that build the tray over a recording notification area, call its public
 * methods, and check the action, flags and fields of each record the area received, in order.
 * Notification codes are fed back through the area's alNotificar and must come out as the tray's
 * Qt signals, which QSignalSpy counts. The fixture keeps a raw pointer to the recorder whose
 * ownership the tray holds, so that pointer is good only while SysTray lives.
 */
#include "tray/clssystray.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "tray/area_notificacion_grabadora.h"

namespace {

class Bandeja : public ::testing::Test {
  protected:
    // The pointer is taken before the unique_ptr is moved into the tray; after the move
    // `grabadora` is empty and `area` is the only way back to the recorder.
    Bandeja() {
        auto grabadora = std::make_unique<AreaNotificacionGrabadora>();
        area = grabadora.get();
        SysTray = std::make_unique<clsSystray>(std::move(grabadora));
    }

    // Needs at least one recorded call, which is why every fixture test calls Init before reading
    // it.
    const AreaNotificacionGrabadora::Llamada& ultima() const { return area->llamadas.back(); }

    AreaNotificacionGrabadora* area = nullptr;
    std::unique_ptr<clsSystray> SysTray;
};

TEST_F(Bandeja, InitAgregaElIconoDeLaVentanaYLuegoPoneElTooltip) {
    SysTray->Init("Sincronizador Orbeta");
    // Init makes exactly two calls: first the add with the message flag and the window icon, then
    // a separate modify that sets the tooltip.
    ASSERT_EQ(area->llamadas.size(), 2u);
    EXPECT_EQ(area->llamadas[0].accion, AccionBandeja::agregar);
    EXPECT_EQ(area->llamadas[0].registro.banderas, NotificacionBandeja::kMensaje);
    EXPECT_EQ(area->llamadas[0].registro.icono, IconoBandeja::ventana);
    EXPECT_EQ(area->llamadas[1].accion, AccionBandeja::modificar);
    EXPECT_EQ(area->llamadas[1].registro.banderas, NotificacionBandeja::kTooltip);
    EXPECT_EQ(area->llamadas[1].registro.tooltip, "Sincronizador Orbeta");
}

TEST_F(Bandeja, SetIconCambiaImagenYTooltipALaVez) {
    SysTray->Init("Sincronizador Orbeta");
    SysTray->SetIcon(IconoBandeja::pctError, "Error de conexion");
    EXPECT_EQ(ultima().accion, AccionBandeja::modificar);
    EXPECT_EQ(ultima().registro.banderas,
              NotificacionBandeja::kIcono | NotificacionBandeja::kTooltip);
    EXPECT_EQ(ultima().registro.icono, IconoBandeja::pctError);
    EXPECT_EQ(ultima().registro.tooltip, "Error de conexion");
    EXPECT_EQ(SysTray->TooltipText(), "Error de conexion");
}

// What the exchange sets while entries are set aside must not hide them; once they are dealt
// with, the icon tells the exchange's latest state again.
TEST_F(Bandeja, UnAvisoMantieneLaImagenDeErrorHastaQueSeQuitaYLuegoVuelveLoUltimo) {
    SysTray->Init("Sincronizador Orbeta");
    SysTray->SetIcon(IconoBandeja::pctOK, "Sincronizacion satisfactoria");
    // A notice forces the error image and puts itself before the current text with a newline: "2
    // entradas apartadas" + "\n" + "Sincronizacion satisfactoria".
    SysTray->setAviso("2 entradas apartadas");
    EXPECT_EQ(ultima().registro.banderas,
              NotificacionBandeja::kIcono | NotificacionBandeja::kTooltip);
    EXPECT_EQ(ultima().registro.icono, IconoBandeja::pctError);
    EXPECT_EQ(ultima().registro.tooltip, "2 entradas apartadas\nSincronizacion satisfactoria");

    // While the notice stands, SetIcon's image is overridden by pctError, but its text still
    // follows the notice line.
    SysTray->SetIcon(IconoBandeja::pctConected, "Conectado");
    EXPECT_EQ(ultima().registro.icono, IconoBandeja::pctError);
    EXPECT_EQ(ultima().registro.tooltip, "2 entradas apartadas\nConectado");
    // With an empty text the newline is dropped as well, leaving only the notice both in the
    // record and in TooltipText.
    SysTray->setTooltipText("");
    EXPECT_EQ(ultima().registro.icono, IconoBandeja::pctError);
    EXPECT_EQ(ultima().registro.tooltip, "2 entradas apartadas");
    EXPECT_EQ(SysTray->TooltipText(), "2 entradas apartadas");

    const std::size_t llamadas = area->llamadas.size();
    // The same notice again changes nothing, so no call is recorded.
    SysTray->setAviso("2 entradas apartadas");  // set again after every step
    EXPECT_EQ(area->llamadas.size(), llamadas);

    SysTray->SetIcon(IconoBandeja::pctOK, "Sincronizacion satisfactoria");
    // Clearing the notice brings back the image and text of the last SetIcon, not the error image.
    SysTray->setAviso("");
    EXPECT_EQ(ultima().registro.icono, IconoBandeja::pctOK);
    EXPECT_EQ(ultima().registro.tooltip, "Sincronizacion satisfactoria");
    EXPECT_EQ(SysTray->TooltipText(), "Sincronizacion satisfactoria");
}

// Cutting counts characters, not bytes: "ñ" takes two bytes in UTF-8, so 300 of them (600 bytes)
// become 127, 255 and 63 whole characters for the tooltip, balloon text and balloon title.
TEST_F(Bandeja, LosTextosSeCortanALosCamposDelRegistroContandoCaracteres) {
    SysTray->Init("");
    std::string largo;
    for (int i = 0; i < 300; ++i) largo += "ñ";
    const auto caracteres = [](std::size_t n) {
        std::string t;
        for (std::size_t i = 0; i < n; ++i) t += "ñ";
        return t;
    };
    SysTray->setTooltipText(largo);
    EXPECT_EQ(ultima().registro.tooltip, caracteres(127));
    EXPECT_EQ(SysTray->TooltipText(), largo);  // the text is kept whole; the field holds 127
    SysTray->ShowBalloonTip(largo, IconoGlobo::advertencia, largo, 5000);
    EXPECT_EQ(ultima().registro.banderas, NotificacionBandeja::kGlobo);
    EXPECT_EQ(ultima().registro.globoTexto, caracteres(255));
    EXPECT_EQ(ultima().registro.globoTitulo, caracteres(63));
    EXPECT_EQ(ultima().registro.globoTiempo, 5000);
    EXPECT_EQ(ultima().registro.globoIcono, IconoGlobo::advertencia);
}

TEST_F(Bandeja, LaGrabadoraGuardaSoloLasUltimasLlamadas) {
    SysTray->Init("Sincronizador Orbeta");
    // 3000 calls overflow the recorder; it keeps only kLlamadasGuardadas of them, the newest, so
    // the last tooltip is "2999".
    for (int i = 0; i < 3000; ++i) SysTray->SetIcon(IconoBandeja::pctOK, std::to_string(i));
    EXPECT_EQ(area->llamadas.size(), AreaNotificacionGrabadora::kLlamadasGuardadas);
    EXPECT_EQ(area->llamadas.back().registro.tooltip, "2999");
}

// An area that writes down the actions in a list that outlives the tray icon.
class AreaEspia : public AreaNotificacion {
  public:
    // Holds a reference, so the vector must outlive the area; the tests declare it outside the
    // block in which the tray is destroyed.
    explicit AreaEspia(std::vector<AccionBandeja>& acciones) : acciones_(acciones) {}
    void notificar(AccionBandeja accion, const NotificacionBandeja&) override {
        acciones_.push_back(accion);
    }

  private:
    std::vector<AccionBandeja>& acciones_;
};

TEST(QuitarElIcono, DelIconLoQuitaUnaVezYNadaLoVuelveAMostrar) {
    std::vector<AccionBandeja> acciones;
    {
        clsSystray SysTray(std::make_unique<AreaEspia>(acciones));
        SysTray.Init("Sincronizador Orbeta");
        // The first delIcon sends eliminar; the later SetIcon, the second delIcon and the
        // destructor add nothing, so exactly three actions are recorded.
        SysTray.delIcon();
        SysTray.SetIcon(IconoBandeja::pctOK, "Sincronizacion satisfactoria");  // a late answer
        SysTray.delIcon();
    }
    EXPECT_EQ(acciones,
              (std::vector<AccionBandeja>{AccionBandeja::agregar, AccionBandeja::modificar,
                                          AccionBandeja::eliminar}));
}

TEST(QuitarElIcono, DestruirLaBandejaLoQuita) {
    std::vector<AccionBandeja> acciones;
    {
        clsSystray SysTray(std::make_unique<AreaEspia>(acciones));
        SysTray.Init("Sincronizador Orbeta");
    }
    // Without delIcon, destroying the tray still removes the icon, and that removal is the last
    // action.
    EXPECT_EQ(acciones.back(), AccionBandeja::eliminar);
}

TEST_F(Bandeja, LosCodigosDeNotificacionSeVuelvenEventos) {
    QSignalSpy izquierdo(SysTray.get(), &clsSystray::LeftClick);
    QSignalSpy doble(SysTray.get(), &clsSystray::DoubleClick);
    QSignalSpy derecho(SysTray.get(), &clsSystray::RightClick);
    QSignalSpy oculto(SysTray.get(), &clsSystray::BalloonHide);
    QSignalSpy agotado(SysTray.get(), &clsSystray::BalloonTimeOut);
    QSignalSpy pulsado(SysTray.get(), &clsSystray::BalloonClicked);
    // Each code is paired with the one signal it must raise exactly once; the loop checks only the
    // spy of the code just sent.
    const std::pair<long, QSignalSpy*> tabla[] = {{514, &izquierdo}, {515, &doble},
                                                  {517, &derecho},   {1027, &oculto},
                                                  {1028, &agotado},  {7695, &pulsado}};
    for (const auto& [codigo, espia] : tabla) {
        area->alNotificar(codigo);  // as the notification area reports it
        EXPECT_EQ(espia->count(), 1) << codigo;
    }
    // Codes outside the table must raise no signal, so every count is still 1 afterwards.
    for (long otro : {0L, 512L, 513L, 516L, 7694L}) area->alNotificar(otro);
    for (const auto& [codigo, espia] : tabla) EXPECT_EQ(espia->count(), 1) << codigo;
}

}  // namespace
