// captura_estado: draws the relay's status page, with six branches of two clients in each of
// the states, into a PNG file for the documentation, through headless Chromium as the test of
// the page loads it. Usage: captura_estado ESTADO.png
#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <iostream>

#include "apoyo/base_temporal.h"
#include "servidor/almacen_sqlite.h"
#include "servidor/servidor_admin.h"

namespace {

constexpr double kAhora = 1.7340e9;

struct Sucursal {
    const char* nodo;
    const char* nombre;
    double contacto;  // seconds before now
    int esperan;      // rows waiting for it
    double espera;    // how long the oldest has waited
    SaludReportada salud;
};

FilaCentral filaPara(const std::string& nodo, long id) {
    FilaCentral f;
    f.remitente = f.origen = nodo.substr(0, nodo.size() - 5) + "00001";
    f.idRemitente = id;
    f.destino = nodo;
    f.servicio = "2";
    f.tabla = "12";
    return f;
}

void poblar(AlmacenCentral& almacen) {
    const ErrorReportado tipos{13, static_cast<std::int64_t>(kAhora - 1500), "aplicacion",
                               "Tipos de datos no coinciden"};
    const Sucursal sucursales[] = {
        {"90012345600001", "Norte", 4, 0, 0, {0, 0, 0, std::nullopt}},
        {"90012345600002", "Sur", 2, 57, 1500, {3, 50, 0, std::nullopt}},
        {"90012345600003", "Centro", 1, 1, 20, {0, 0, 2, tipos}},
        {"90012345600004", "Aeropuerto", 7300, 140, 7290, {12, 0, 0, std::nullopt}},
        {"80055500000001", "Calle 10", 3, 2, 3, {1, 0, 0, std::nullopt}},
        {"80055500000002", "Plaza", 4000, 0, 0, {0, 0, 0, std::nullopt}},
    };
    SeguimientoNodos visto;
    long id = 0;
    for (const Sucursal& s : sucursales) {
        almacen.registrarNodo(s.nodo, s.nombre, "clave", kAhora - 86400 * 30);
        visto.peticion(s.nodo, TipoPeticion::getData, true, kAhora - s.contacto);
        visto.peticion(s.nodo, TipoPeticion::setData, true, kAhora - s.contacto - 1);
        visto.salud(s.nodo, s.salud, kAhora - s.contacto);
        visto.enviadas(s.nodo, 20000 + id, kAhora - 86400);
        visto.enviadas(s.nodo, 100 + id * 7, kAhora - s.contacto);
        for (int i = 0; i < s.esperan; ++i)
            almacen.guardar(filaPara(s.nodo, ++id), kAhora - s.espera + i * (s.espera / 200));
        almacen.entregar(s.nodo, 50, 0, kAhora - s.contacto);
    }
    visto.rechazo("80055500000002",
                  "403 La hora del nodo difiere 412 s de la del servidor central (maximo 300 s): "
                  "ajuste el reloj",
                  kAhora - 30);
    visto.volcar(almacen);
}

bool capturar(quint16 puerto, const std::string& png) {
    CarpetaTemporal perfil;
    QProcess chromium;
    chromium.start(
        QStandardPaths::findExecutable("chromium"),
        {"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync",
         "--hide-scrollbars", "--user-data-dir=" + QString::fromStdString(perfil.ruta().string()),
         "--window-size=1500,760", "--screenshot=" + QString::fromStdString(png),
         QString("http://127.0.0.1:%1/estado?orden=estado").arg(puerto)});
    QEventLoop bucle;  // the listener of this process answers it meanwhile
    QObject::connect(&chromium, &QProcess::finished, &bucle, &QEventLoop::quit);
    QObject::connect(&chromium, &QProcess::errorOccurred, &bucle, &QEventLoop::quit);
    QTimer::singleShot(60000, &bucle, &QEventLoop::quit);
    if (chromium.state() != QProcess::NotRunning) bucle.exec();
    std::cerr << chromium.readAllStandardError().toStdString();
    return chromium.exitStatus() == QProcess::NormalExit && chromium.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return std::cerr << "Uso: captura_estado ESTADO.png\n", 1;
    QCoreApplication aplicacion(argc, argv);
    AlmacenSqlite almacen("");
    poblar(almacen);
    SeguimientoNodos seguimiento;
    MetricasProceso metricas;
    ServicioAdmin vistas(almacen, seguimiento, metricas, AjustesAdmin{}, [] { return kAhora; });
    ServidorAdmin listener(vistas);
    if (!listener.escuchar(QHostAddress::LocalHost, 0))
        return std::cerr << listener.error() << "\n", 1;
    return capturar(listener.puerto(), argv[1]) ? 0 : 1;
}
