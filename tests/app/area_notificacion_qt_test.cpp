#include "tray/area_notificacion_qt.h"

#include <gtest/gtest.h>

#include <QTest>

#include "tray/clssystray.h"

namespace {

// Under the autostart entry the program may start before the desktop has its notification area:
// the icon appears as soon as there is one, with the picture and text of the latest change.
TEST(AreaNotificacionQt, UnaBandejaQueLlegaTardeRecibeElIconoConSuUltimoEstado) {
    bool hayBandeja = false;
    auto area = std::make_unique<AreaNotificacionQt>([&] { return hayBandeja; }, 20);
    const AreaNotificacionQt& vista = *area;
    clsSystray SysTray(std::move(area));
    SysTray.Init("Sincronizador Orbeta");
    SysTray.SetIcon(IconoBandeja::pctDisconected, "Conectando");
    SysTray.SetIcon(IconoBandeja::pctError, "Error de conexion");
    QTest::qWait(100);
    EXPECT_FALSE(vista.icono().isVisible());

    hayBandeja = true;
    EXPECT_TRUE(QTest::qWaitFor([&] { return vista.icono().isVisible(); }, 2000));
    EXPECT_EQ(vista.icono().toolTip().toStdString(), "Error de conexion");
    SysTray.SetIcon(IconoBandeja::pctOK, "Sincronizacion satisfactoria");
    EXPECT_EQ(vista.icono().toolTip().toStdString(), "Sincronizacion satisfactoria");

    SysTray.delIcon();
    EXPECT_FALSE(vista.icono().isVisible());
}

TEST(AreaNotificacionQt, UnIconoQuitadoAntesDeQueHayaBandejaNoAparece) {
    bool hayBandeja = false;
    auto area = std::make_unique<AreaNotificacionQt>([&] { return hayBandeja; }, 20);
    const AreaNotificacionQt& vista = *area;
    clsSystray SysTray(std::move(area));
    SysTray.Init("Sincronizador Orbeta");
    SysTray.delIcon();
    hayBandeja = true;
    QTest::qWait(100);
    EXPECT_FALSE(vista.icono().isVisible());
}

}  // namespace
