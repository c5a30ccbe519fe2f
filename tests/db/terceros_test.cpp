#include <gtest/gtest.h>

#include "apoyo/dao_temporal.h"
#include "comun/fechas.h"

class Terceros : public DaoTemporal {};

TEST_F(Terceros, UnIdQueNoExisteDaUnRegistroVacioConUnaSucursalVacia) {
    tipoTercero t = dao.getTercero(42);
    EXPECT_EQ(t.IdTercero, 0);
    EXPECT_EQ(t.Nombre, "");
    ASSERT_EQ(t.sucursales.size(), 1u);
    EXPECT_EQ(t.sucursales[0].idSyA, "");
}

TEST_F(Terceros, SeCargaConSusSucursalesEnOrden) {
    ejecutarTodas({
        "INSERT INTO Terceros (IdDocumento, Nombre, Direccion, Telefono1, Sangre, FNacimiento, "
        "SyA, cliente) "
        "VALUES ('900-1', 'La Fonda', 'Calle 1', '555', '12.5', #5/17/1990#, TRUE, TRUE)",
        "INSERT INTO PSYAG (Codigo, NombreMunicipio, NombreDpto) VALUES ('00001', 'Tunja', "
        "'Boyaca')",
        "INSERT INTO PSYAG (Codigo, NombreMunicipio, NombreDpto) VALUES ('00002', 'Paipa', "
        "'Boyaca')",
        "INSERT INTO SucYAgen (Idtercero, Tercero, IdSyA, Nombre) VALUES (1, '900-1', '00002-a', "
        "'Dos')",
        "INSERT INTO SucYAgen (Idtercero, Tercero, IdSyA, Nombre) VALUES (1, '900-1', '00001', "
        "'Uno')",
        "INSERT INTO SucYAgen (Idtercero, Tercero, IdSyA, Nombre) VALUES (1, '900-1', '00002-b', "
        "'Tres')",
    });
    tipoTercero t = dao.getTercero(1);
    EXPECT_EQ(t.IdTercero, 1);
    EXPECT_EQ(t.Nombre, "La Fonda");
    EXPECT_EQ(t.Sangre, 12.5);
    EXPECT_EQ(t.FNacimiento, *serialDeFecha({1990, 5, 17}));
    EXPECT_TRUE(t.cliente);
    EXPECT_FALSE(t.Proveedor);
    ASSERT_EQ(t.sucursales.size(), 3u);
    EXPECT_EQ(t.sucursales[0].Nombre, "Dos");
    EXPECT_EQ(t.sucursales[0].NombreMunicipio, "Paipa");
    EXPECT_EQ(t.sucursales[1].NombreMunicipio, "Tunja");
    EXPECT_EQ(t.sucursales[2].Nombre, "Tres");
}

// A third party written elsewhere with empty columns still loads, with the system's defaults,
// instead of stopping the order or payment that names it.
TEST_F(Terceros, LasColumnasVaciasTomanValoresPorDefecto) {
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('CC-1', 'Ana')");
    tipoTercero t = dao.getTercero(1);
    EXPECT_EQ(t.Nombre, "Ana");
    EXPECT_EQ(t.Direccion, "No Definido");
    EXPECT_EQ(t.Telefono1, "No Definido");
    EXPECT_EQ(t.Telefono2, "No Definido");
    EXPECT_EQ(t.Mail, "");
    EXPECT_EQ(t.FRetiro, 0);
    EXPECT_EQ(t.Sangre, 0);
}

TEST_F(Terceros, PorTelefonoPorDocumentoYElNegocio) {
    ejecutarTodas({
        "INSERT INTO Terceros (IdDocumento, Nombre, Telefono1) VALUES ('CC-1', 'Ana', '555')",
        "INSERT INTO Terceros (IdDocumento, Nombre, Telefono1) VALUES ('CC-2', 'Beto', '555')",
        "INSERT INTO Terceros (IdDocumento, Nombre, Telefono1) VALUES ('900''1', 'La Fonda', "
        "'1''2')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Numero Identificacion', '900''1')",
    });
    EXPECT_EQ(dao.getTerceroPorTelefono("555").Nombre, "Ana");
    EXPECT_EQ(dao.getTerceroPorTelefono("1'2").Nombre, "La Fonda");
    EXPECT_EQ(dao.getTerceroPorTelefono("777").IdTercero, 0);
    EXPECT_EQ(dao.getTerceroPorDocumento("CC-2").IdTercero, 2);
    EXPECT_EQ(dao.getTerceroEmpresa().IdDocumento, "900'1");
}
