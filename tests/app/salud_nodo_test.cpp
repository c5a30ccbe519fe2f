#include "app/salud_nodo.h"

#include <gtest/gtest.h>

#include "apoyo/cronometro_manual.h"
#include "apoyo/dao_temporal.h"

namespace {

// Branch 00002 of client 0000012345, with rows waiting to be sent to its sister branch.
class SaludNodo : public DaoTemporal {
  protected:
    void SetUp() override {
        DaoTemporal::SetUp();
        fijarAjuste("CLAVE", "0000012345");
        fijarAjuste("Codigo Sucursales y Agencias", "00002");
        dao.setCronometro(reloj);
    }
    void encolar() {
        base.ejecutar(
            "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado) "
            "VALUES (2, 12, '000001234500002', '000001234500003', 'A', False)");
    }
    long porEnviar(bool enMarcha) { return salud.leer(dao, estado, enMarcha)->porEnviar; }

    CronometroManual reloj;
    SaludDelNodo salud;
    EstadoSincronizacion estado;
};

// The counts are read for every request, but while a backlog is moving only once a second.
TEST_F(SaludNodo, EnMarchaLasCuentasSeLeenUnaVezPorSegundo) {
    encolar();
    EXPECT_EQ(porEnviar(true), 1);
    encolar();
    EXPECT_EQ(porEnviar(true), 1);   // moving a backlog: the counts of a moment ago
    EXPECT_EQ(porEnviar(false), 2);  // otherwise read again
    encolar();
    reloj.avanzar(SaludDelNodo::kVigencia);
    EXPECT_EQ(porEnviar(true), 3);  // a second later, read again
}

}  // namespace
