// Two branches of one client and the reference central relay, all on this machine: what one
// branch queues for the other is applied there, receipts go back, and both queues empty.
#include <gtest/gtest.h>

#include "apoyo/filas_de_texto.h"
#include "apoyo/regional_por_defecto.h"
#include "comun/utilidades.h"
#include "nodo_prueba.h"
#include "servidor/servidor_central.h"

namespace {

class DosSucursales : public RegionalPorDefecto {
  protected:
    void SetUp() override {
        RegionalPorDefecto::SetUp();
        ASSERT_TRUE(central.escuchar(QHostAddress::LocalHost, 0)) << central.error();
        sucursal1 = arrancar(carpeta1, "00001", interfaz1);
        sucursal2 = arrancar(carpeta2, "00002", interfaz2);
    }

    std::unique_ptr<Sincronizador> arrancar(const CarpetaTemporal& carpeta,
                                            const std::string& sucursal,
                                            InterfazGrabadora& interfaz) {
        crearNodo(carpeta.ruta(), sucursal);
        CarpetaPrograma::fijar(carpeta.ruta().string());
        auto nodo = std::make_unique<Sincronizador>(
            interfaz, std::make_unique<AreaNotificacionGrabadora>(), "127.0.0.1", central.puerto());
        EXPECT_TRUE(nodo->arrancar());
        nodo->ciclo.timerOps().stop();
        return nodo;
    }

    // One full cycle of the node: getData, setData, apply and purge.
    static void ciclo(Sincronizador& nodo) {
        for (int paso = 0; paso < 3; ++paso) ASSERT_TRUE(correrPaso(nodo));
    }

    static Filas consultar(const CarpetaTemporal& carpeta, const std::string& sql) {
        Conexion base;
        base.abrir((carpeta.ruta() / "pos.mdb").string());
        return consultarFilas(base, sql);
    }

    static long filasEnCola(const CarpetaTemporal& carpeta) {
        return std::stol(consultar(carpeta, "SELECT COUNT(*) FROM COMUNICACIONES")[0][0]);
    }

    CarpetaTemporal carpeta1, carpeta2;
    // A record handed out and not acknowledged would be handed out again at once.
    AlmacenCentral almacen{""};
    ServicioCentral servicio{almacen, AjustesServicio{50, 0}};
    ServidorCentral central{servicio};
    InterfazGrabadora interfaz1, interfaz2;
    std::unique_ptr<Sincronizador> sucursal1, sucursal2;
};

TEST_F(DosSucursales, LoQueUnaEncolaSeAplicaEnLaOtraSeAcusaYSePurgaEnAmbas) {
    DAO_Conexion& dao1 = sucursal1->gConexion;
    dao1.comando(
        "INSERT INTO ConGen (Concepto, Tipo, Cuenta) VALUES ('Género ñandú', 'Ingreso', '4135')");
    Recordset concepto = dao1.Query("SELECT * FROM ConGen");
    dao1.encolarRegistro(concepto, 24, "A", "90012345600002");

    ciclo(*sucursal1);  // sent, confirmed by the relay, marked and purged
    EXPECT_EQ(filasEnCola(carpeta1), 0);

    ciclo(*sucursal2);  // received, acknowledged, applied, purged
    EXPECT_EQ(consultar(carpeta2, "SELECT Concepto, Tipo, Cuenta FROM ConGen"),
              (Filas{{"Género ñandú", "Ingreso", "4135"}}));
    EXPECT_EQ(filasEnCola(carpeta2), 0);

    // The receipt stopped the delivery: the next cycle brings nothing to apply again.
    ciclo(*sucursal2);
    EXPECT_EQ(consultar(carpeta2, "SELECT COUNT(*) FROM ConGen"), (Filas{{"1"}}));
    EXPECT_EQ(filasEnCola(carpeta2), 0);
    EXPECT_EQ(consultar(carpeta1, "SELECT COUNT(*) FROM ConGen"), (Filas{{"1"}}));
}

}  // namespace
