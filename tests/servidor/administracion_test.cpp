// The operator's side of the relay as an operator reaches it: the admin listener over HTTP (with
// and without its token), the program's --admin and --revisar as a shell or a monitoring system
// runs them.

#include "servidor/administracion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <fstream>

#include "apoyo/proceso.h"
#include "http/firma.h"
#include "servidor_en_prueba.h"

namespace {

std::string get(const std::string& ruta, const std::string& cabeceras = "") {
    return "GET " + ruta + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" + cabeceras + "\r\n";
}

class AdministracionDelCentral : public ServidorEnPrueba {
  protected:
    void SetUp() override {
        ServidorEnPrueba::SetUp();
        registrar(kNodoA);
        registrar(kNodoB);
        abrir("");
    }
    void TearDown() override {
        admin.reset();
        ServidorEnPrueba::TearDown();
    }
    void abrir(const std::string& token) {
        admin.reset();
        admin = std::make_unique<Administracion>(*almacen, std::vector{servicio.get()}, *servidor,
                                                 AjustesAdmin{{}, token}, nullptr,
                                                 [this] { return ahora; });
        ASSERT_TRUE(admin->escuchar(QHostAddress::LocalHost, 0)) << admin->error();
    }
    Intercambio ver(const std::string& ruta, const std::string& cabeceras = "") {
        return intercambiarCon(admin->puerto(), get(ruta, cabeceras));
    }

    std::unique_ptr<Administracion> admin;
};

}  // namespace

TEST_F(AdministracionDelCentral, LasVistasDicenLoQueElCentralVioDeCadaNodo) {
    enviar(kNodoA, {filaJson(1, "2", "12", kNodoA, kNodoB)});
    ASSERT_EQ(
        codigoDe(intercambiar(peticionFirmada("servicio/getData", kNodoB, "", "mala", ahora))),
        403);
    ahora += 700;  // B never asked: it is sin contacto, and its row waits too long

    const Intercambio json = ver("/estado.json");
    ASSERT_EQ(codigoDe(json), 200) << json.bytes;
    const std::string cuerpo = cuerpoDe(json);
    EXPECT_NE(cuerpo.find("\"nodo\": \"" + kNodoA +
                          "\", \"nombre\": \"\", \"cliente\": "
                          "\"900123456\", \"registrado\": true, \"estado\": \"sin contacto\""),
              std::string::npos)
        << cuerpo;
    EXPECT_NE(cuerpo.find("\"pendientes\": 1"), std::string::npos) << cuerpo;

    const Intercambio pagina = ver("/estado/" + kNodoB);
    ASSERT_EQ(codigoDe(pagina), 200);
    EXPECT_NE(cuerpoDe(pagina).find("403 Firma no valida para el nodo " + kNodoB),
              std::string::npos);
    EXPECT_NE(pagina.bytes.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    EXPECT_EQ(codigoDe(ver("/estado/90012345600009")), 404);
    EXPECT_EQ(codigoDe(ver("/otra")), 404);
    EXPECT_EQ(codigoDe(intercambiarCon(admin->puerto(),
                                       "POST /estado HTTP/1.0\r\nContent-Length: 0\r\n\r\n")),
              405);
    // The relay's own requests are counted: A's setData served, B's getData refused.
    const std::string metricas = cuerpoDe(ver("/metrics"));
    EXPECT_NE(metricas.find("sincronizador_peticiones_total{resultado=\"servida\"} 1\n"),
              std::string::npos)
        << metricas;
    EXPECT_NE(metricas.find("sincronizador_peticiones_total{resultado=\"rechazada\"} 1\n"),
              std::string::npos);
    EXPECT_NE(metricas.find("sincronizador_peticion_segundos_count 2\n"), std::string::npos);
}

TEST_F(AdministracionDelCentral, ConTokenSoloAtiendeAQuienLoEnvia) {
    abrir("s3cr3t");
    for (const char* cabecera :
         {"", "Authorization: Bearer otro\r\n", "Authorization: s3cr3t\r\n"}) {
        const Intercambio i = ver("/estado", cabecera);
        EXPECT_EQ(codigoDe(i), 401) << cabecera;
        EXPECT_NE(i.bytes.find("WWW-Authenticate: Bearer"), std::string::npos);
    }
    EXPECT_EQ(codigoDe(ver("/estado", "Authorization: Bearer s3cr3t\r\n")), 200);
}

// The program, as a shell and a monitoring system run it.
TEST(ServidorCentralAdministrado, DiceDondeAtiendeAlOperadorYNoSeAbreSinTokenFueraDeLoopback) {
    CarpetaTemporal carpeta;
    QProcess relevo;
    relevo.start(RUTA_SERVIDOR_CENTRAL, {"--puerto", "0", "--abierto", "--admin", "0"});
    ASSERT_TRUE(relevo.waitForStarted(10000));
    std::string salida;
    while (salida.find("administracion en ") == std::string::npos && relevo.waitForReadyRead(10000))
        salida += relevo.readAllStandardOutput().toStdString();
    EXPECT_NE(salida.find("administracion en 127.0.0.1:"), std::string::npos) << salida;
    EXPECT_EQ(salida.find("administracion en 127.0.0.1:0\n"), std::string::npos) << salida;
    relevo.terminate();
    EXPECT_TRUE(relevo.waitForFinished(10000));

    const SalidaProceso abierto =
        correrProceso({RUTA_SERVIDOR_CENTRAL, "--puerto", "0", "--admin", "0.0.0.0:0"});
    EXPECT_EQ(abierto.estado, 2);
    EXPECT_NE(abierto.errores.find("--admin en 0.0.0.0 necesita --admin-token"), std::string::npos)
        << abierto.errores;
    const std::string token = (carpeta.ruta() / "token").string();
    std::ofstream(token) << "s3cr3t\n";
    chmod(token.c_str(), 0644);
    const SalidaProceso legible = correrProceso(
        {RUTA_SERVIDOR_CENTRAL, "--puerto", "0", "--admin", "0", "--admin-token", token});
    EXPECT_EQ(legible.estado, 2);
    EXPECT_NE(legible.errores.find("chmod o-rwx " + token), std::string::npos) << legible.errores;
}

TEST(ServidorCentralAdministrado, LaRevisionSaleComoLosPluginsDeMonitoreo) {
    CarpetaTemporal carpeta;
    const std::string base = (carpeta.ruta() / "central.db").string();
    const auto revisar = [&base] {
        return correrProceso(
            {RUTA_SERVIDOR_CENTRAL, "--base", base, "--revisar", "--atraso", "300"});
    };
    const double ahora = segundosDelSistema();
    {
        AlmacenSqlite almacen(base);
        almacen.registrarNodo(kNodoA, "Norte", "k", ahora - 5000);
        SeguimientoNodos visto;
        visto.peticion(kNodoA, TipoPeticion::getData, true, ahora);
        visto.volcar(almacen);
    }
    SalidaProceso s = revisar();
    EXPECT_EQ(s.estado, 0) << s.salida << s.errores;
    EXPECT_EQ(s.salida.rfind("OK: 1 sucursales, 1 al dia", 0), 0u) << s.salida;

    {
        AlmacenSqlite almacen(base);
        almacen.registrarNodo(kNodoB, "", "k", ahora);
        FilaCentral fila;
        fila.remitente = fila.origen = kNodoA;
        fila.destino = kNodoB;
        fila.servicio = fila.tabla = "2";
        almacen.guardar(fila, ahora - 400);
    }
    s = revisar();
    EXPECT_EQ(s.estado, 1) << s.salida;
    EXPECT_NE(s.salida.find(kNodoB + ": atrasada, 1 filas esperan; la mas antigua desde "),
              std::string::npos)
        << s.salida;

    {
        AlmacenSqlite almacen(base);
        almacen.registrarNodo(kNodoC, "Sur\x1b[2J", "k", ahora - 5000);
    }
    s = revisar();
    EXPECT_EQ(s.estado, 2) << s.salida;
    const std::string lineaC = kNodoC + " (Sur\\x1B[2J): sin contacto, ninguna peticion desde su";
    EXPECT_LT(s.salida.find(lineaC), s.salida.find(kNodoB)) << "the worst first\n" << s.salida;
    EXPECT_EQ(s.salida.find(kNodoA), std::string::npos) << "al día is not listed";

    const SalidaProceso sinBase = correrProceso(
        {RUTA_SERVIDOR_CENTRAL, "--base", (carpeta.ruta() / "no.db").string(), "--revisar"});
    EXPECT_EQ(sinBase.estado, 3) << "unknown, as a plugin says it";
}
