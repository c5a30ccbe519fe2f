// Two branches of one client and the reference central relay, all on this machine: what one
// branch queues for the other is applied there, receipts go back, and both queues empty.
#include <gtest/gtest.h>

#include "dos_sucursales.h"

namespace {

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
