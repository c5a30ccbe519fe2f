#include <gtest/gtest.h>

#include "ado/errores_ado.h"
#include "apoyo/dao_temporal.h"

class Ajustes : public DaoTemporal {};

TEST_F(Ajustes, ElNodoEsLaClaveSeguidaDeLaSucursal) {
    fijarAjuste("CLAVE", "0000012345");
    fijarAjuste("codigo sucursales y agencias", "00001");
    EXPECT_EQ(dao.getSyASys(), "000001234500001");
    EXPECT_EQ(dao.getClaveCliente(), "0000012345");
}

TEST_F(Ajustes, UnAjusteObligatorioQueFaltaEsUnError) {
    EXPECT_EQ(numeroDeError([&] { dao.getSyASys(); }), errores_ado::kSinFilaActual);
    EXPECT_EQ(numeroDeError([&] { dao.getRegimen(); }), errores_ado::kSinFilaActual);
    fijarAjuste("REGIMEN", "Comun");
    fijarAjuste("Nombre Establecimiento", "La Fonda");
    EXPECT_EQ(dao.getRegimen(), "Comun");
    EXPECT_EQ(dao.getNombreCliente(), "La Fonda");
}

TEST_F(Ajustes, MarcasDeTerminalYServidor) {
    EXPECT_FALSE(dao.getEsTerminalCliente());
    EXPECT_FALSE(dao.getEsServidor());
    struct Caso {
        const char* valor;
        bool activa;
    } casos[] = {{"1", true}, {"S", false}, {"0", false}, {"", false}};
    for (const auto& c : casos) {
        base.ejecutar("DELETE FROM XX0100");
        fijarAjuste("Terminal Cliente", c.valor);
        fijarAjuste("Servidor Uno Muchos", c.valor);
        EXPECT_EQ(dao.getEsTerminalCliente(), c.activa) << c.valor;
        EXPECT_EQ(dao.getEsServidor(), c.activa) << c.valor;
    }
    base.ejecutar("UPDATE XX0100 SET DESCRIPCION = NULL");
    EXPECT_FALSE(dao.getEsTerminalCliente());
}

TEST_F(Ajustes, VariableDeEntorno) {
    fijarAjuste("Digitos Codigo Inv", "6");
    EXPECT_EQ(dao.getVariableEntorno("digitos codigo inv"), "6");
    EXPECT_EQ(dao.getVariableEntorno("No Existe"), "");
    EXPECT_EQ(dao.getVariableEntorno("D'Artagnan"), "");  // an apostrophe no longer breaks it
    dao.cargarDigitosCodigoInv();
    EXPECT_EQ(dao.ajustes().gDigitosCodigoInv, 6);
    base.ejecutar("UPDATE XX0100 SET DESCRIPCION = 'seis'");
    dao.cargarDigitosCodigoInv();
    EXPECT_EQ(dao.ajustes().gDigitosCodigoInv, 4);
}

TEST_F(Ajustes, FechaDelNegocio) {
    base.ejecutar(
        "INSERT INTO Comandas (NombreProducto, Fecha) VALUES ('Registro de Control', #5/17/2023#)");
    EXPECT_EQ(dao.getFechaSys(), "2023-05-17");
    EXPECT_EQ(dao.getFechaSistema(), "17/05/2023");
}

TEST_F(Ajustes, NuevoCodigoDeInventario) {
    std::string codigo = "120599";
    EXPECT_EQ(dao.NuevoCodigo(codigo), Variante(12050001));
    EXPECT_EQ(codigo, "1205");
    for (int i = 1; i <= 7; ++i)
        base.ejecutar("INSERT INTO Insumos (Codigo) VALUES (?)",
                      {Variante(std::to_string(12050000 + i))});
    base.ejecutar("INSERT INTO Insumos (Codigo) VALUES ('1205')");
    base.ejecutar("INSERT INTO Insumos (Codigo) VALUES ('13050009')");
    codigo = "120599";
    EXPECT_EQ(dao.NuevoCodigo(codigo), Variante(12050008));
}
