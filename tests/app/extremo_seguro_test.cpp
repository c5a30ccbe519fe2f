// Two branches with their keys, talking TLS to a relay that serves only registered nodes: what one
// queues is applied on the other. A node that cannot trust the relay's certificate sends nothing,
// and never falls back to plain text.

#include <gtest/gtest.h>

#include "apoyo/certificados_prueba.h"
#include "comun/utilidades.h"
#include "dos_sucursales.h"
#include "http/firma.h"
#include "servidor/tls_servidor.h"

namespace {

// Builds on DosSucursales, with the second branch given sucursal "00002", and brings the relay up
// under TLS before any node starts, so a node's first step already meets a TLS listener.
class SucursalesConClaveYTls : public DosSucursales {
  protected:
    SucursalesConClaveYTls() : DosSucursales({}, {.sucursal = "00002"}, AjustesServicio{}) {}

    // The order matters: certificates, then TLS on the relay, then listening, then both keys
    // registered, and only then the nodes, which need the relay's port and a key the relay already
    // knows.
    void SetUp() override {
        RegionalPorDefecto::SetUp();
        tls = crearCertificados(materiales.ruta(), "relevo", "DNS:localhost,IP:127.0.0.1");
        central.fijarTls(configuracionTls(tls.certificado, tls.llave));
        // Port 0 lets the system choose a free port, which seguro later reads back through
        // central.puerto().
        ASSERT_TRUE(central.escuchar(QHostAddress::LocalHost, 0)) << central.error();
        for (const auto& [carpeta, nodo] :
             {std::pair{&carpeta1, "90012345600001"}, std::pair{&carpeta2, "90012345600002"}}) {
            // Each node gets its own random key, stored both in the relay's registry and in the
            // node's folder, so both sides hold the same key.
            const std::string clave = aleatorioHex(32);
            almacen.registrarNodo(nodo, "", clave, segundosDelSistema());
            escribirClave(carpeta->ruta(), clave);
        }
        arrancarNodos(seguro("localhost", tls.autoridad.string()));
    }

    // Takes the local settings for the relay's port and turns TLS on with the given host name and
    // authority file. The tests pass an empty ca for the case that relies on the system's
    // authorities.
    Servidor seguro(const std::string& host, const std::string& ca) const {
        Servidor s = servidorLocal(central.puerto());
        s.host = host;
        s.tls = true;
        s.ca = ca;
        return s;
    }

    CarpetaTemporal materiales;
    CertificadosPrueba tls;
};

}  // namespace

// Branch 1 queues a row for the other node; one step of each branch carries it through the relay
// and applies it.
TEST_F(SucursalesConClaveYTls, LoQueUnaEncolaSeAplicaEnLaOtra) {
    DAO_Conexion& dao1 = sucursal1->gConexion();
    dao1.comando("INSERT INTO ConGen (Concepto, Tipo, Cuenta) VALUES ('Ñandú', 'Ingreso', '4135')");
    Recordset concepto = dao1.Query("SELECT * FROM ConGen");
    // The destination 90012345600002 is the node whose key was written to carpeta2, which is
    // branch 2.
    dao1.encolarRegistro(concepto, 24, "A", "90012345600002");

    // After its step, branch 1's queue is empty: the row has left it.
    ciclo(*sucursal1);
    EXPECT_EQ(filasEnCola(carpeta1), 0);
    ciclo(*sucursal2);
    EXPECT_EQ(consultar(carpeta2, "SELECT Concepto, Tipo, Cuenta FROM ConGen"),
              (Filas{{"Ñandú", "Ingreso", "4135"}}));
    EXPECT_EQ(filasEnCola(carpeta2), 0);
    // The receipt, signed too, ended the delivery at the relay.
    EXPECT_TRUE(almacen.entregar("90012345600002", 50, 1e12, 1e12).empty());
}

// Three cases where trust cannot be established: the system authorities do not know the test
// authority, a certificate issued for otro.example while connecting to localhost, and a server
// that does not speak TLS at all.
TEST_F(SucursalesConClaveYTls, SinConfiarEnElCertificadoDelCentralNoSeEnviaNada) {
    const CertificadosPrueba otroNombre =
        crearCertificados(materiales.ruta(), "otro", "DNS:otro.example");
    AlmacenSqlite almacenPlano("");
    ServicioCentral servicioPlano(almacenPlano, AjustesServicio{});
    std::vector<std::string> peticionesPlanas;
    // The plain server records every request line it reads, so the end of the test can check that
    // nothing readable arrived.
    ServidorCentral plano(servicioPlano,
                          [&](const std::string& linea) { peticionesPlanas.push_back(linea); });
    LimitesConexion limites;
    limites.esperaCabeceras = std::chrono::milliseconds(200);  // a TLS greeting has no end
    plano.fijarLimites(limites);
    ASSERT_TRUE(plano.escuchar(QHostAddress::LocalHost, 0));

    const struct {
        const char* caso;
        Servidor servidor;
        std::optional<CertificadosPrueba> certificadoDelCentral;
    } casos[] = {
        {"autoridades del sistema", seguro("localhost", ""), std::nullopt},
        {"otro nombre", seguro("localhost", otroNombre.autoridad.string()), otroNombre},
        {"servidor sin TLS",
         [&] {
             // This case keeps TLS and the right authority but aims at the plain server's port.
             Servidor s = seguro("localhost", tls.autoridad.string());
             s.puerto = plano.puerto();
             return s;
         }(),
         std::nullopt},
    };
    for (const auto& c : casos) {
        // Only the "otro nombre" case swaps the relay's certificate. The case after it never
        // reaches the relay, so the swap does not affect it.
        if (c.certificadoDelCentral)
            central.fijarTls(configuracionTls(c.certificadoDelCentral->certificado,
                                              c.certificadoDelCentral->llave));
        InterfazGrabadora interfaz;
        // The node reads its configuration and key from carpeta2.
        CarpetaPrograma::fijar(carpeta2.ruta().string());
        Sincronizador nodo(interfaz, std::make_unique<AreaNotificacionGrabadora>(), c.servidor);
        ASSERT_TRUE(nodo.arrancar()) << c.caso;
        // The timer is stopped so that correrPaso alone drives exactly one step.
        nodo.ciclo().timerOps().stop();
        // The step itself still completes; the failure appears only on the console.
        ASSERT_TRUE(correrPaso(nodo)) << c.caso;
        // Joins the console lines so one search covers all of them, and so the failure message can
        // print them.
        const std::string consola = [&] {
            std::string t;
            for (const auto& l : interfaz.lineasConsola) t += l + "\n";
            return t;
        }();
        EXPECT_NE(consola.find("Error de conexion"), std::string::npos) << c.caso << consola;
        EXPECT_EQ(consola.find("Conectado, enviando datos"), std::string::npos) << c.caso;
    }
    // The node's TLS greeting is all the plain server saw: never a request in plain text.
    for (const std::string& linea : peticionesPlanas)
        EXPECT_EQ(linea.find("getData"), std::string::npos) << linea;
}
