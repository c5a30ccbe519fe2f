#include "db/preparacion_sucursal.h"

#include <gtest/gtest.h>

#include "apoyo/dao_temporal.h"
#include "comun/fechas.h"

namespace {

class PreparacionSucursal : public DaoTemporal {
  protected:
    std::vector<std::string> faltantes() {
        std::vector<std::string> lista;
        for (const Falta& f : revisarSucursal(dao))
            lista.push_back((f.impide ? "! " : "  ") + f.que.substr(0, f.que.find(':')));
        return lista;
    }
};

// A new database lacks everything; what stops the node comes first, then what it does without.
TEST_F(PreparacionSucursal, UnaBaseNuevaDiceTodoLoQueLeFalta) {
    EXPECT_EQ(faltantes(), (std::vector<std::string>{
                               "! el ajuste \"CLAVE\" de XX0100",
                               "! el ajuste \"Codigo Sucursales y Agencias\" de XX0100",
                               "! el ajuste \"REGIMEN\" de XX0100",
                               "! la fila \"Registro de Control\" de Comandas con la fecha del "
                               "sistema",
                               "  el ajuste \"Nombre Establecimiento\" de XX0100",
                               "  el ajuste \"Numero Identificacion\" de XX0100",
                               "  el ajuste \"Digitos Codigo Inv\" de XX0100",
                           }));
    EXPECT_TRUE(impidenArrancar(revisarSucursal(dao)));
    EXPECT_EQ(mensajeNoLista("pos.db", revisarSucursal(dao)),
              "Falta en la base de datos pos.db: el ajuste \"CLAVE\" de XX0100, el ajuste "
              "\"Codigo Sucursales y Agencias\" de XX0100, el ajuste \"REGIMEN\" de XX0100, la "
              "fila \"Registro de Control\" de Comandas con la fecha del sistema. Complete la "
              "sucursal con: sincronizador --preparar --cliente CLAVE --sucursal CODIGO "
              "--regimen REGIMEN --fecha AAAA-MM-DD");
    EXPECT_TRUE(prepararSucursal(dao, DatosSucursal{}).empty());  // a check writes nothing
}

TEST_F(PreparacionSucursal, PrepararEscribeLoQueSeLeDaYLaSucursalQuedaLista) {
    fijarAjuste("clave", "viejo");  // the point of sale's own spelling is replaced, not doubled
    DatosSucursal datos;
    datos.cliente = "900123456";
    datos.sucursal = "00002";
    datos.regimen = "Comun";
    datos.nombre = "El Fogon";
    datos.identificacion = "900123456";
    datos.digitos = "4";
    datos.fecha = *serialDeFecha({2025, 12, 13});
    datos.sucursales = {{"00001", "Norte"}, {"00002", "Sur"}};
    const std::vector<std::string> hecho = prepararSucursal(dao, datos);
    EXPECT_EQ(hecho.size(), 9u);
    EXPECT_TRUE(faltantes().empty()) << ::testing::PrintToString(faltantes());
    EXPECT_EQ(columna("SELECT DESCRIPCION FROM XX0100 WHERE NOMBRE = 'CLAVE'", "DESCRIPCION"),
              std::vector<std::string>{"900123456"});
    EXPECT_EQ(columna("SELECT IdSyA & ' ' & Nombre AS S FROM SucYAgen WHERE idCliente = "
                      "'900123456' ORDER BY IdSyA",
                      "S"),
              (std::vector<std::string>{"00001 Norte", "00002 Sur"}));
    dao.ajustes().gFechaSistema = dao.getFechaSys();
    EXPECT_EQ(dao.ajustes().gFechaSistema, "2025-12-13");
    EXPECT_EQ(dao.getSyASys(), "90012345600002");

    // Again, with only a new date: the row is changed, nothing else is written.
    DatosSucursal otraFecha;
    otraFecha.fecha = *serialDeFecha({2025, 12, 14});
    EXPECT_EQ(prepararSucursal(dao, otraFecha),
              std::vector<std::string>{
                  "Comandas: \"Registro de Control\" con la fecha del sistema 14/12/2025"});
    EXPECT_EQ(dao.getFechaSys(), "2025-12-14");
}

// What the node does without is said, but does not stop it; a branch of its own is added.
TEST_F(PreparacionSucursal, LoQueElNodoSuplePorSuCuentaNoLoDetiene) {
    DatosSucursal datos;
    datos.cliente = "900123456";
    datos.sucursal = "00001";
    datos.regimen = "Simplificado";
    datos.digitos = "cuatro";
    prepararSucursal(dao, datos);
    EXPECT_EQ(faltantes(),
              (std::vector<std::string>{
                  "  el ajuste \"Nombre Establecimiento\" de XX0100",
                  "  el ajuste \"Numero Identificacion\" de XX0100",
                  "  el ajuste \"Digitos Codigo Inv\" de XX0100 como numero (dice \"cuatro\")"}));
    EXPECT_FALSE(impidenArrancar(revisarSucursal(dao)));
    EXPECT_EQ(columna("SELECT Nombre FROM SucYAgen WHERE IdSyA = '00001'", "Nombre"),
              std::vector<std::string>{"Sucursal 00001"});
}

}  // namespace
