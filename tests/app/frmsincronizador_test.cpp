#include "app/frmsincronizador.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "comun/utilidades.h"
#include "nodo_prueba.h"

namespace {

// Answers every message box the window opens, and keeps its text.
class RespondeMensajes {
  public:
    RespondeMensajes() {
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                textos.push_back(caja->text().toStdString());
                caja->accept();
            }
        });
        reloj_.start(0);
    }
    std::vector<std::string> textos;

  private:
    QTimer reloj_;
};

template <typename T>
T* control(QWidget& ventana, const char* nombre) {
    T* c = ventana.findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

class Ventana : public CarpetaDeNodo {
  protected:
    void SetUp() override {
        CarpetaDeNodo::SetUp();
        auto area = std::make_unique<AreaNotificacionGrabadora>();
        bandeja = area.get();
        ventana = std::make_unique<frmSincronizador>(std::move(area),
                                                     Servidor{"127.0.0.1", servidor.puerto()});
    }
    void TearDown() override {
        ventana.reset();
        EXPECT_EQ(respuestas.textos, std::vector<std::string>{});
        CarpetaDeNodo::TearDown();
    }

    RespondeMensajes respuestas;
    ServidorPrueba servidor;
    AreaNotificacionGrabadora* bandeja = nullptr;
    std::unique_ptr<frmSincronizador> ventana;
};

TEST_F(Ventana, TituloControlesEnSuLugarEImagenes) {
    EXPECT_EQ(ventana->windowTitle(), "Sincronizador V3.0");
    EXPECT_FALSE(ventana->windowIcon().isNull());
    EXPECT_EQ(ventana->size(), QSize(583, 542));
    const std::pair<const char*, QRect> lugares[] = {
        {"lblDatos", {8, 48, 569, 105}},        {"Command1", {360, 8, 169, 33}},
        {"txtConsole", {8, 160, 545, 353}},     {"lblState", {8, 520, 561, 17}},
        {"pctDisconected", {560, 160, 17, 17}}, {"pctConected", {560, 184, 17, 17}},
        {"pctOK", {560, 208, 17, 17}},          {"pctError", {560, 232, 17, 17}},
    };
    for (const auto& [nombre, lugar] : lugares) {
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
        for (int b = a + 1; b < 4; ++b) EXPECT_NE(colores[a].pixel(8, 8), colores[b].pixel(8, 8));
    }
    auto* consola = control<QPlainTextEdit>(*ventana, "txtConsole");
    EXPECT_EQ(consola->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(Ventana, ArrancaMuestraSusDatosYElBotonPausaYReanudaSinPerderElPaso) {
    ASSERT_TRUE(ventana->arrancar());
    EXPECT_EQ(control<QLabel>(*ventana, "lblDatos")->text().toStdString(),
              "127.0.0.1\nPOST\n/sincronizador/\nBase de datos: " + rutaBase() +
                  "\nFecha del sistema: 2024-03-07\n");
    QTimer& timerOps = ventana->sincronizador().ciclo.timerOps();
    EXPECT_TRUE(timerOps.isActive());
    EXPECT_EQ(timerOps.interval(), 800);
    ventana->sincronizador().estado.estado = 2;
    auto* boton = control<QPushButton>(*ventana, "Command1");
    EXPECT_EQ(boton->text(), "Pausar Reloj");
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(boton->text(), "Reanudar Reloj");
    EXPECT_FALSE(timerOps.isActive());
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(boton->text(), "Pausar Reloj");
    EXPECT_TRUE(timerOps.isActive());
    EXPECT_EQ(ventana->sincronizador().estado.estado, 2);
}

TEST_F(Ventana, UnPasoSeVeEnLaConsolaYEnLaBandejaYCerrarQuitaElIcono) {
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    ASSERT_TRUE(ventana->arrancar());
    Sincronizador& s = ventana->sincronizador();
    s.ciclo.timerOps().stop();
    ventana->escribirConsola("de un paso anterior");
    ASSERT_TRUE(correrPaso(s));
    const QString consola = control<QPlainTextEdit>(*ventana, "txtConsole")->toPlainText();
    EXPECT_TRUE(consola.startsWith("Peticion HTTP: \n--\nPOST /sincronizador/ HTTP/1.0\n"))
        << consola.toStdString();
    EXPECT_TRUE(consola.endsWith("\nRespuesta: \n--\nHTTP/1.0 200 OK\n\ndato=[]\n--\n"))
        << consola.toStdString();
    EXPECT_EQ(control<QLabel>(*ventana, "lblState")->text(),
              QString::number(QAbstractSocket::UnconnectedState));
    EXPECT_EQ(estadosBandeja(*bandeja),
              (EstadosBandeja{{IconoBandeja::pctConected, "Conectado"},
                              {IconoBandeja::pctOK, "Sincronizacion satisfactoria"}}));
    ventana->show();
    ventana->close();
    EXPECT_EQ(bandeja->llamadas.back().accion, AccionBandeja::eliminar);
    EXPECT_FALSE(s.SysTray.presente());
}

TEST(VentanaSinConfiguracion, AvisaNoEmpiezaElCicloYLaBandejaQuedaEnConectando) {
    CarpetaTemporal vacia;
    CarpetaPrograma::fijar(vacia.ruta().string());
    auto area = std::make_unique<AreaNotificacionGrabadora>();
    const auto& llamadas = area->llamadas;
    frmSincronizador ventana(std::move(area), Servidor{});
    RespondeMensajes respuestas;
    EXPECT_FALSE(ventana.arrancar());
    // "Acceso" is read three times: by the database object, by the start-up, and again by the
    // database object while its path is empty.
    EXPECT_EQ(respuestas.textos,
              std::vector<std::string>(3, "No se encuentra archivo de configuracion"));
    EXPECT_EQ(control<QPlainTextEdit>(ventana, "txtConsole")->toPlainText(),
              "No se encuentra la base de datos\n");
    EXPECT_FALSE(ventana.sincronizador().ciclo.timerOps().isActive());
    ASSERT_FALSE(llamadas.empty());
    EXPECT_EQ(llamadas.front().accion, AccionBandeja::agregar);
    EXPECT_EQ(llamadas.back().registro.icono, IconoBandeja::pctDisconected);
    EXPECT_EQ(llamadas.back().registro.tooltip, "Conectando");
}

}  // namespace
