#include <gtest/gtest.h>

#include "apoyo/dao_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "comun/fechas.h"
#include "comun/nodo_central.h"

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

class AltaDeTercero : public Terceros {
  protected:
    void SetUp() override {
        Terceros::SetUp();
        ejecutarTodas({
            "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '0000012345')",
            "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Codigo Sucursales y Agencias', "
            "'00002')",
            "INSERT INTO SucYAgen (idCliente, IdSyA) VALUES ('0000012345', '00001')",
            "INSERT INTO SucYAgen (idCliente, IdSyA) VALUES ('0000012345', '00002')",
            "INSERT INTO SucYAgen (idCliente, IdSyA) VALUES ('0000012345', '00003')",
            "INSERT INTO SucYAgen (idCliente, IdSyA) VALUES ('0000099999', '00004')",
        });
        dao.ajustes().gIdCliente = "0000012345";
    }
    tipoTercero cliente(const std::string& nombre, const std::string& telefono) {
        tipoTercero t;
        t.Nombre = nombre;
        t.Telefono1 = telefono;
        t.IdDocumento = telefono;
        t.Direccion = "calle 5";
        return t;
    }
    // Destino of every queued copy of a third party.
    std::vector<std::string> copias() {
        return columna("SELECT Destino FROM COMUNICACIONES WHERE Tabla = 12 ORDER BY ID",
                       "Destino");
    }
};

TEST_F(AltaDeTercero, UnTelefonoNuevoCreaElTerceroYLoEnviaATodos) {
    EXPECT_EQ(dao.setTercero(cliente("  ana  ", "3001234567")), 1);
    EXPECT_EQ(consultarFilas(
                  base,
                  "SELECT Nombre, Direccion, Telefono1, Telefono2, Persona, regimen, representante "
                  "FROM Terceros"),
              (Filas{{"ANA", "CALLE 5 ", "3001234567", "No Definifo", "No definido", "No Definido",
                      "No Definido"}}));
    EXPECT_EQ(copias(),
              (std::vector<std::string>{kServidorCentral, "000001234500001", "000001234500003"}));
}

TEST_F(AltaDeTercero, UnTelefonoConocidoSoloCambiaNombreYDireccion) {
    base.ejecutar(
        "INSERT INTO Terceros (IdDocumento, Nombre, Telefono1, Mail) VALUES ('X1', 'Vieja', '300', "
        "'a@b')");
    tipoTercero t = cliente("beto", "300");
    t.Mail = "otro@correo";
    EXPECT_EQ(dao.setTercero(t), 1);
    EXPECT_EQ(consultarFilas(base, "SELECT IdDocumento, Nombre, Direccion, Mail FROM Terceros"),
              (Filas{{"X1", "BETO", "CALLE 5 ", "a@b"}}));
    EXPECT_EQ(interfaz.textoPortapapeles, "beto");
    EXPECT_EQ(copias().size(), 3u);
}

TEST_F(AltaDeTercero, SinNombreNoSeEscribeNada) {
    base.ejecutar(
        "INSERT INTO Terceros (IdDocumento, Nombre, Telefono1) VALUES ('X1', 'Vieja', '300')");
    EXPECT_EQ(dao.setTercero(cliente("", "300")), 0);
    EXPECT_EQ(dao.setTercero(cliente("", "999")), 0);
    EXPECT_EQ(consultarFilas(base, "SELECT Nombre FROM Terceros"), (Filas{{"Vieja"}}));
    EXPECT_TRUE(copias().empty());
}
