// Two branches with their keys and the relay with its admin listener, seen as the operator sees
// them: the page in a real browser (headless Chromium) shows which branch is behind, and the
// health the relay shows of each is what the branch's own --estado says.

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "comun/reloj.h"
#include "dos_sucursales.h"
#include "http/firma.h"
#include "servidor/administracion.h"

namespace {

const char* const kSucursal1 = "90012345600001";
const char* const kSucursal2 = "90012345600002";

AjustesServicio conClaves() {
    AjustesServicio ajustes;
    ajustes.reentregaSegundos = 0;
    ajustes.margenFirmaSegundos = 3600;  // the relay's clock runs ahead in these tests
    return ajustes;
}

// What a headless Chromium made of the page at `url` once loaded (its DOM), run as the brief
// for such runs says: no sandbox (the tests may run as root), no GPU, nothing from the network
// but the page, a profile of its own.
struct Navegador {
    bool corrio = false;
    std::string dom, errores;
};

Navegador navegar(const QString& url) {
    Navegador n;
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty()) {
        n.errores = "no hay chromium en PATH (Debian: apt-get install chromium)";
        return n;
    }
    CarpetaTemporal perfil;
    QProcess proceso;
    proceso.start(
        chromium,
        {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--user-data-dir=" + QString::fromStdString(perfil.ruta().string()), "--dump-dom", url});
    QEventLoop bucle;  // the relay of this process answers it meanwhile
    QObject::connect(&proceso, &QProcess::finished, &bucle, &QEventLoop::quit);
    QObject::connect(&proceso, &QProcess::errorOccurred, &bucle, &QEventLoop::quit);
    QTimer::singleShot(60000, &bucle, &QEventLoop::quit);
    if (proceso.state() != QProcess::NotRunning) bucle.exec();
    if (proceso.state() != QProcess::NotRunning) {
        proceso.kill();
        proceso.waitForFinished();
    }
    n.dom = proceso.readAllStandardOutput().toStdString();
    n.errores = proceso.readAllStandardError().toStdString();
    n.corrio = proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0 &&
               n.dom.find("<html") != std::string::npos;
    return n;
}

class CentralConOperador : public DosSucursales {
  protected:
    CentralConOperador() : DosSucursales({}, {.sucursal = "00002"}, conClaves()) {}

    void SetUp() override {
        RegionalPorDefecto::SetUp();
        for (const auto& [carpeta, nodo] :
             {std::pair{&carpeta1, kSucursal1}, std::pair{&carpeta2, kSucursal2}}) {
            const std::string clave = aleatorioHex(32);
            almacen.registrarNodo(nodo, nodo == std::string(kSucursal1) ? "Norte" : "Sur", clave,
                                  segundosDelSistema());
            escribirClave(carpeta->ruta(), clave);
        }
        ASSERT_TRUE(central.escuchar(QHostAddress::LocalHost, 0)) << central.error();
        admin = std::make_unique<Administracion>(almacen, std::vector{&servicio}, central,
                                                 AjustesAdmin{}, nullptr,
                                                 [this] { return segundosDelSistema() + desfase; });
        ASSERT_TRUE(admin->escuchar(QHostAddress::LocalHost, 0)) << admin->error();
        arrancarNodos(servidorLocal(central.puerto()));
    }
    void TearDown() override { admin.reset(); }

    // What the relay shows of the node: read as the views read it.
    FigurasNodo figuras(const std::string& nodo) {
        for (FigurasNodo& f : almacen.figurasDeNodos(segundosDelSistema() + desfase))
            if (f.nodo == nodo) return f;
        return {};
    }
    QString url(const std::string& ruta) const {
        return QString("http://127.0.0.1:%1%2").arg(admin->puerto()).arg(ruta.c_str());
    }

    std::unique_ptr<Administracion> admin;
};

}  // namespace

// The check is made the way a person looks: the page loaded and laid out by a browser.
TEST_F(CentralConOperador, LaPaginaEnUnNavegadorMuestraCadaSucursalConSuEstado) {
    const Navegador prueba = navegar("data:text/html,<p>listo</p>");
    if (!prueba.corrio) GTEST_SKIP() << "Chromium no puede correr aqui: " << prueba.errores;

    encolar(sucursal1->gConexion(), kSucursal1, kSucursal2, 24, {"1", "Sopa"});
    ciclo(*sucursal1);
    ciclo(*sucursal2);
    sucursal2.reset();  // branch 2 stops
    encolar(sucursal1->gConexion(), kSucursal1, kSucursal2, 24, {"2", "Arroz"});
    desfase = 700;  // more than the 600 s without contact
    ciclo(*sucursal1);

    const Navegador n = navegar(url("/estado?orden=estado"));
    ASSERT_TRUE(n.corrio) << n.errores;
    const std::size_t fila2 =
        n.dom.find("data-nodo=\"" + std::string(kSucursal2) + "\" data-estado=\"sin-contacto\"");
    const std::size_t fila1 =
        n.dom.find("data-nodo=\"" + std::string(kSucursal1) + "\" data-estado=\"al-dia\"");
    ASSERT_NE(fila1, std::string::npos) << n.dom;
    ASSERT_NE(fila2, std::string::npos) << n.dom;
    EXPECT_LT(fila2, fila1) << "the worst first";
    // In each row the state's word, and the row waiting for branch 2 since it stopped.
    EXPECT_NE(n.dom.find("sin contacto", fila2), std::string::npos);
    EXPECT_NE(n.dom.find("al día", fila1), std::string::npos);
    EXPECT_NE(n.dom.find("Sur"), std::string::npos);
    EXPECT_EQ(figuras(kSucursal2).pendientes, 1);
}

// The relay's figures of each branch are the branch's own: a row the relay refuses stays to be
// sent on branch 1, a row that cannot be applied is set aside on branch 2.
TEST_F(CentralConOperador, LaSaludQueMuestraElCentralEsLaQueDiceElEstadoDeCadaSucursal) {
    Conexion base2;
    base2.abrir(rutaBase(carpeta2));
    base2.ejecutar("INSERT INTO Productos (CodigoAB, NombreProducto) VALUES ('1', 'Sopa')");
    base2.ejecutar(
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Intentos Sincronizador', '1')");
    base2.ejecutar(
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Minutos Sincronizador', '0')");
    encolar(sucursal1->gConexion(), kSucursal1, kSucursal2, 2,
            {"1", "Sopa"});  // no tax code: it fails
    encolar(sucursal1->gConexion(), kSucursal1, "77700000100001", 24, {"1", "Otro cliente"});
    for (int vez = 0; vez < 3; ++vez) {
        ciclo(*sucursal1);
        ciclo(*sucursal2);
    }
    // One more getData each: its health is the state the branch settled in.
    ASSERT_TRUE(correrPaso(*sucursal1));
    ASSERT_TRUE(correrPaso(*sucursal2));
    admin.reset();  // what the relay saw, written

    for (const auto& [nodo, sucursal] :
         {std::pair{kSucursal1, sucursal1.get()}, std::pair{kSucursal2, sucursal2.get()}}) {
        const SituacionNodo propia = sucursal->gConexion().getSituacion();
        const FigurasNodo central = figuras(nodo);
        ASSERT_TRUE(central.salud) << nodo;
        const SaludReportada& s = central.salud->salud;
        EXPECT_EQ(s.porEnviar, propia.salidaPendientes) << nodo;
        EXPECT_EQ(s.porAplicar, propia.entradaPendientes) << nodo;
        EXPECT_EQ(s.apartadas, static_cast<long>(propia.apartadas.size())) << nodo;
        ASSERT_EQ(s.error.has_value(), propia.estado.ultimoError.has_value()) << nodo;
        if (!s.error) continue;
        EXPECT_EQ(s.error->numero, propia.estado.ultimoError->numero) << nodo;
        EXPECT_EQ(s.error->texto, propia.estado.ultimoError->descripcion.substr(0, 200)) << nodo;
        // The same failure again leaves the stored state as it was for up to a minute (the
        // node writes an unchanged outcome once a minute); the relay hears of the latest one.
        const long long guardada = std::llround(segundosDeSerial(propia.estado.ultimoError->fecha));
        EXPECT_GE(s.error->tiempo, guardada) << nodo;
        EXPECT_LE(s.error->tiempo, guardada + 60) << nodo;
    }
    // Branch 1's last setData was refused: the error the relay shows is the one it told.
    ASSERT_TRUE(figuras(kSucursal1).salud->salud.error);
    const FigurasNodo norte = figuras(kSucursal1);
    EXPECT_EQ(norte.salud->salud.porEnviar, 1);  // the row for another client, refused
    ASSERT_TRUE(norte.ultimoRechazo);
    EXPECT_NE(norte.ultimoRechazo->motivo.find("no es de su cliente"), std::string::npos);
    EXPECT_EQ(figuras(kSucursal2).salud->salud.apartadas, 1);
}
