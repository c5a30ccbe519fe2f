/*
 * Tests the main window: the place of its controls and pictures, message boxes shown as plain
 * text, the start-up data and the pause button, the console and tray across one step, the status
 * line's counts and elapsed time, and an unreadable or missing database. Most tests start the
 * window through the Ventana fixture, stop the operations timer and run steps with correrPaso
 * against answers queued on servidor. The last test builds its own window in an empty folder.
 */
#include "app/frmsincronizador.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "comun/reloj.h"
#include "comun/utilidades.h"
#include "ventana_prueba.h"

namespace {

TEST_F(Ventana, TituloControlesEnSuLugarEImagenes) {
    EXPECT_EQ(ventana->windowTitle(), "Sincronizador V3.0");
    EXPECT_FALSE(ventana->windowIcon().isNull());
    EXPECT_EQ(ventana->size(), QSize(583, 577));
    const std::pair<const char*, QRect> lugares[] = {
        {"lblDatos", {8, 48, 569, 105}},        {"Command1", {360, 8, 169, 33}},
        {"txtConsole", {8, 160, 545, 353}},     {"lblState", {8, 520, 561, 17}},
        {"pctDisconected", {560, 160, 17, 17}}, {"pctConected", {560, 184, 17, 17}},
        {"pctOK", {560, 208, 17, 17}},          {"pctError", {560, 232, 17, 17}},
        {"lblSituacion", {8, 544, 465, 25}},    {"cmdApartadas", {480, 544, 97, 25}},
    };
    for (const auto& [nombre, lugar] : lugares) {
        // A control whose name is not found is passed over; only the controls found are compared.
        if (QWidget* c = control<QWidget>(*ventana, nombre)) {
            EXPECT_EQ(c->geometry(), lugar) << nombre;
        }
    }
    QImage colores[4];
    int i = 0;
    for (const char* nombre : {"pctDisconected", "pctConected", "pctOK", "pctError"}) {
        const QPixmap imagen = control<QLabel>(*ventana, nombre)->pixmap();
        EXPECT_EQ(imagen.size(), QSize(16, 16)) << nombre;
        colores[i++] = imagen.toImage();
    }
    // Four different pictures: their centres differ in colour.
    for (int a = 0; a < 4; ++a) {
        // Each of the six pairs of pictures is compared by the pixel at the centre, (8, 8), of the
        // 16 by 16 image.
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(colores[a].pixel(8, 8), colores[b].pixel(8, 8));
    }
    auto* consola = control<QPlainTextEdit>(*ventana, "txtConsole");
    // The console always shows its vertical scroll bar, whether or not it has text to scroll.
    EXPECT_EQ(consola->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

// A message box may show what a branch sent (a product's name): it is shown as plain text.
TEST_F(Ventana, UnMensajeSeMuestraComoTextoSimple) {
    // Tags, an image and an ampersand would all be rendered or swallowed under rich text; shown
    // plainly, they must come back unchanged.
    const std::string recibido = "Combo <b>Familiar</b> <img src=x> & <a href=y>ver</a>";
    QString formato = "sin caja", mostrado;
    // mensaje blocks while its box is open. This zero-delay timer fires inside the box's event
    // loop, reads the active modal box and accepts it. If no box appears, formato keeps "sin
    // caja".
    QTimer::singleShot(0, [&] {
        if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            formato = caja->textFormat() == Qt::PlainText ? "texto simple" : "otro";
            mostrado = caja->text();
            caja->accept();
        }
    });
    ventana->mensaje(recibido);
    EXPECT_EQ(formato, "texto simple");
    EXPECT_EQ(mostrado.toStdString(), recibido);
}

TEST_F(Ventana, ArrancaMuestraSusDatosYElBotonPausaYReanudaSinPerderElPaso) {
    ASSERT_TRUE(ventana->arrancar());
    // lblDatos shows the host, the method, the path, the database file and the system date, one
    // per line.
    EXPECT_EQ(control<QLabel>(*ventana, "lblDatos")->text().toStdString(),
              "127.0.0.1\nPOST\n/sincronizador/\nBase de datos: " + rutaBase() +
                  "\nFecha del sistema: 2024-03-07\n");
    QTimer& timerOps = ventana->sincronizador().ciclo().timerOps();
    EXPECT_TRUE(timerOps.isActive());
    EXPECT_EQ(timerOps.interval(), 800);
    // A step is set before pausing, to check that pausing and resuming keep it.
    ventana->sincronizador().ciclo().irAlPaso(PasoCiclo::aplicacion);
    auto* boton = control<QPushButton>(*ventana, "Command1");
    EXPECT_EQ(boton->text(), "Pausar Reloj");
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(boton->text(), "Reanudar Reloj");
    EXPECT_FALSE(timerOps.isActive());
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(boton->text(), "Pausar Reloj");
    EXPECT_TRUE(timerOps.isActive());
    EXPECT_EQ(ventana->sincronizador().ciclo().pasoSiguiente(), PasoCiclo::aplicacion);
}

TEST_F(Ventana, UnPasoSeVeEnLaConsolaYEnLaBandejaYCerrarQuitaElIcono) {
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    ASSERT_TRUE(ventana->arrancar());
    Sincronizador& s = ventana->sincronizador();
    s.ciclo().timerOps().stop();
    // Written before the step; the console checked below starts with the request, so the step has
    // cleared this earlier text.
    ventana->escribirConsola("de un paso anterior");
    ASSERT_TRUE(correrPaso(s));
    const QString consola = control<QPlainTextEdit>(*ventana, "txtConsole")->toPlainText();
    EXPECT_TRUE(consola.startsWith("Peticion HTTP: \n--\nPOST /sincronizador/ HTTP/1.0\n"))
        << consola.toStdString();
    EXPECT_TRUE(consola.endsWith("\nRespuesta: \n--\nHTTP/1.0 200 OK\n\ndato=[]\n--\n"))
        << consola.toStdString();
    // lblState shows the socket's state as a number; after the answer the socket is unconnected.
    EXPECT_EQ(control<QLabel>(*ventana, "lblState")->text(),
              QString::number(QAbstractSocket::UnconnectedState));
    // During the step the tray showed Conectado first and then the success picture.
    EXPECT_EQ(estadosBandeja(*bandeja),
              (EstadosBandeja{{IconoBandeja::pctConected, "Conectado"},
                              {IconoBandeja::pctOK, "Sincronizacion satisfactoria"}}));
    ventana->show();
    ventana->close();
    // Closing the window removes the tray icon, and the tray object knows it is gone.
    EXPECT_EQ(bandeja->llamadas.back().accion, AccionBandeja::eliminar);
    EXPECT_FALSE(s.SysTray().presente());
}

constexpr double kMediodia = 45358.5;  // 7 March 2024, 12:00
// The clock counts in days, so one second is 1/86400. For example, 75 * kSegundo later reads as "1
// min 15 s".
constexpr double kSegundo = 1.0 / 86400;

// The console empties at every step; the status line stays, read again after each exchange and
// each apply pass, and its time since the last exchange goes on counting between steps.
TEST_F(Ventana, LaLineaDeSituacionSeRenuevaTrasCadaPasoYSigueContandoElTiempo) {
    Reloj::fijar(kMediodia);
    // The first answer brings two records; the second, empty, answers the setData step that
    // follows.
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[" + registroRecibido("55", "7", "x") + "," +
                      registroRecibido("56", "7", "y") + "]"});
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    ASSERT_TRUE(ventana->arrancar());
    Sincronizador& s = ventana->sincronizador();
    s.ciclo().timerOps().stop();
    auto* linea = control<QLabel>(*ventana, "lblSituacion");
    auto* consola = control<QPlainTextEdit>(*ventana, "txtConsole");
    EXPECT_EQ(linea->text().toStdString(),
              "Por enviar: 0 · Por aplicar: 0 · Apartadas: 0 · Último intercambio: ninguno");

    ASSERT_TRUE(correrPaso(s));  // getData: two records, whose receipts are queued
    // "Por enviar: 2" is the two queued receipts and "Por aplicar: 2" is the two records not yet
    // applied.
    EXPECT_EQ(linea->text().toStdString(),
              "Por enviar: 2 · Por aplicar: 2 · Apartadas: 0 · Último intercambio: hace 0 s");
    // No step runs here: the label renews itself from the clock within three seconds.
    Reloj::fijar(kMediodia + 75 * kSegundo);
    EXPECT_TRUE(QTest::qWaitFor([&] { return linea->text().endsWith("hace 1 min 15 s"); }, 3000))
        << linea->text().toStdString();

    ASSERT_TRUE(correrPaso(s));  // setData: the receipts go out, the server confirms none
    EXPECT_TRUE(consola->toPlainText().contains("servicio/setData"));
    // The counts stay the same because none of the receipts was confirmed, while the time since
    // the last exchange starts again from 0 s.
    EXPECT_EQ(linea->text().toStdString(),
              "Por enviar: 2 · Por aplicar: 2 · Apartadas: 0 · Último intercambio: hace 0 s");

    // Calling the timer's slot directly runs the apply pass, which leaves nothing to apply.
    s.ciclo().timerOps_Timer();  // the apply pass
    EXPECT_EQ(linea->text().toStdString(),
              "Por enviar: 2 · Por aplicar: 0 · Apartadas: 0 · Último intercambio: hace 0 s");
}

TEST_F(Ventana, UnaBaseQueNoSePuedeLeerSeDiceEnLaLineaDeSituacionSinParar) {
    ASSERT_TRUE(ventana->arrancar());
    ventana->sincronizador().ciclo().timerOps().stop();
    // With the table dropped, reading the set-aside entries fails.
    base.ejecutar("DROP TABLE ERRORES_SINCRONIZADOR");
    QTest::mouseClick(control<QPushButton>(*ventana, "cmdApartadas"), Qt::LeftButton);
    const QString linea = control<QLabel>(*ventana, "lblSituacion")->text();
    // The status line reports the failure with its error number but keeps the time since the last
    // exchange, and the window goes on running.
    EXPECT_TRUE(linea.startsWith("No se pudo leer la base de datos (Error "))
        << linea.toStdString();
    EXPECT_TRUE(linea.endsWith(") · Último intercambio: ninguno")) << linea.toStdString();
    auto* dialogo = ventana->findChild<frmApartadas*>();
    ASSERT_NE(dialogo, nullptr);
    // The dialog still opens, and its summary reports the same failure.
    EXPECT_TRUE(dialogo->isVisible());
    EXPECT_TRUE(control<QLabel>(*dialogo, "lblResumen")->text().startsWith("No se pudo leer"));
}

TEST(VentanaSinConfiguracion, AvisaNoEmpiezaElCicloYLaBandejaQuedaEnConectando) {
    CarpetaTemporal vacia;
    // An empty program folder has no "Acceso" configuration file.
    CarpetaPrograma::fijar(vacia.ruta().string());
    auto area = std::make_unique<AreaNotificacionGrabadora>();
    // The reference stays valid after the move because only the owning pointer moves; the window
    // then owns the same recorder.
    const auto& llamadas = area->llamadas;
    frmSincronizador ventana(std::move(area), Servidor{});
    // Records the text of every message box and answers it.
    RespondeMensajes respuestas;
    EXPECT_FALSE(ventana.arrancar());
    // "Acceso" is read three times: by the database object, by the start-up, and again by the
    // database object while its path is empty.
    EXPECT_EQ(respuestas.textos,
              std::vector<std::string>(3, "No se encuentra archivo de configuracion: " +
                                              (vacia.ruta() / "Acceso").string()));
    // The console shows that the database could not be found.
    EXPECT_EQ(control<QPlainTextEdit>(ventana, "txtConsole")->toPlainText(),
              "No se encuentra la base de datos\n");
    // The start-up fails, so the operations timer never starts.
    EXPECT_FALSE(ventana.sincronizador().ciclo().timerOps().isActive());
    EXPECT_EQ(control<QLabel>(ventana, "lblSituacion")->text().toStdString(),
              "No se pudo leer la base de datos (no está abierta) · Último intercambio: ninguno");
    ASSERT_FALSE(llamadas.empty());
    // The tray icon was still added first, and it is left on the connecting picture.
    EXPECT_EQ(llamadas.front().accion, AccionBandeja::agregar);
    EXPECT_EQ(llamadas.back().registro.icono, IconoBandeja::pctDisconected);
    EXPECT_EQ(llamadas.back().registro.tooltip, "Conectando");
}

}  // namespace
