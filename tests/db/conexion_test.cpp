/*
 * Tests for DAO_Conexion, most of them run against the temporary database that the DaoTemporal
 * fixture prepares, through its `dao`, `base`, `interfaz` and `carpeta` members. They cover which
 * provider and password the connection picks from the data file's name, where the path comes from
 * when none is given, how failed queries are reported through `interfaz.mensajes`, the static
 * helpers for recordsets, SQL text and dates, and the upgrade of older databases on connect.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ado/errores_ado.h"
#include "apoyo/dao_temporal.h"
#include "comun/utilidades.h"
#include "esquema/esquema.h"

class DaoConexion : public DaoTemporal {};

// The cases show that only a name ending in "accdb", in any letter case, gets the ACE provider
// with a password. "accdb.mdb" has it in the wrong place, and "db" is too short, so both fall back
// to Jet with an empty password.
TEST_F(DaoConexion, ElProveedorSaleDeLasUltimasCincoLetrasDelArchivo) {
    struct Caso {
        const char* archivo;
        const char* proveedor;
        const char* contrasena;
    } casos[] = {
        {"base.AccDB", "Microsoft.ACE.OLEDB.12.0;JET OLEDB:Database Password=Qu7bj9v3bZ7g8i4d!",
         "Qu7bj9v3bZ7g8i4d!"},
        {"base.accdb", "Microsoft.ACE.OLEDB.12.0;JET OLEDB:Database Password=Qu7bj9v3bZ7g8i4d!",
         "Qu7bj9v3bZ7g8i4d!"},
        {"base.mdb", "Microsoft.Jet.OLEDB.4.0", ""},
        {"accdb.mdb", "Microsoft.Jet.OLEDB.4.0", ""},
        {"sinextension", "Microsoft.Jet.OLEDB.4.0", ""},
        {"db", "Microsoft.Jet.OLEDB.4.0", ""},
    };
    for (const auto& c : casos) {
        const std::string ruta = (carpeta.ruta() / c.archivo).string();
        crearBaseDeDatos(ruta);
        DAO_Conexion otro(interfaz);
        otro.setDataFile(ruta);
        otro.conectar();
        EXPECT_EQ(otro.proveedor(), c.proveedor) << c.archivo;
        EXPECT_EQ(otro.contrasena(), c.contrasena) << c.archivo;
        EXPECT_TRUE(otro.conexion().abierta()) << c.archivo;  // both open the file as SQLite
    }
}

TEST_F(DaoConexion, LaRutaSaleDeAccesoCuandoNoSeDio) {
    // The file holds the path followed by a CRLF, and the expected dataFile has no line break, so
    // the ending is stripped when the path is read.
    std::ofstream(carpeta.ruta() / "Acceso") << rutaBase() << "\r\n";
    // This runs before the constructor so that it finds "Acceso" in this folder.
    CarpetaPrograma::fijar(carpeta.ruta().string());
    DAO_Conexion otro(interfaz);
    EXPECT_EQ(otro.dataFile(), rutaBase());
    // A path set explicitly replaces the one read from "Acceso".
    otro.setDataFile("otra");
    EXPECT_EQ(otro.dataFile(), "otra");
}

TEST_F(DaoConexion, QueryUpdateConTablaMalEscritaAvisaYDevuelveUnConjuntoCerrado) {
    // The table name is misspelled on purpose. The failure is reported as two messages, the first
    // naming the procedure and class, and it returns a closed recordset instead of throwing.
    Recordset rs = dao.QueryUpdate("Tercerso");
    ASSERT_EQ(interfaz.mensajes.size(), 2u);
    EXPECT_EQ(interfaz.mensajes[0].rfind("Error 3078 (", 0), 0u) << interfaz.mensajes[0];
    EXPECT_NE(
        interfaz.mensajes[0].find(") in procedure QueryUpdate of Módulo de clase DAO_Conexion"),
        std::string::npos);
    EXPECT_EQ(interfaz.mensajes[1], "Error 3078 Error en la sintaxis generada");
    EXPECT_FALSE(rs.Abierto());
    EXPECT_TRUE(DAO_Conexion::RsVacio(rs));
    EXPECT_EQ(numeroDeError([&] { rs.AddNew(); }), errores_ado::kObjetoCerrado);
}

TEST_F(DaoConexion, RsVacio) {
    Recordset vacio = dao.Query("SELECT * FROM Terceros");
    EXPECT_TRUE(DAO_Conexion::RsVacio(vacio));
    EXPECT_EQ(vacio.RecordCount(), 0);
    // This adds a row to XX0100 so the next query has one. The test then shows that a recordset
    // closed with CerrarRs counts as empty.
    fijarAjuste("CLAVE", "1");
    Recordset uno = dao.Query("SELECT * FROM XX0100");
    EXPECT_FALSE(DAO_Conexion::RsVacio(uno));
    DAO_Conexion::CerrarRs(uno);
    EXPECT_TRUE(DAO_Conexion::RsVacio(uno));
}

TEST_F(DaoConexion, ComandoDevuelveLasFilasAfectadas) {
    // The INSERT reports one affected row, while the CREATE and DROP statements both report zero.
    EXPECT_EQ(dao.comando("INSERT INTO XX0100 (NOMBRE) VALUES ('a')"), 1);
    EXPECT_EQ(dao.comando("CREATE TABLE AUX (CODIGO NUMERIC)"), 0);
    EXPECT_EQ(dao.comando("DROP TABLE AUX"), 0);
}

TEST(DaoConexionSinBase, ValidarSqlDuplicaApostrofes) {
    EXPECT_EQ(DAO_Conexion::ValidarSql(Variante("O'Higgins")), "O''Higgins");
    EXPECT_EQ(DAO_Conexion::ValidarSql(Variante("''")), "''''");
    EXPECT_EQ(DAO_Conexion::ValidarSql(Variante(12.5)), "12.5");
    EXPECT_EQ(DAO_Conexion::ValidarSql(Variante::nulo()), "");
}

TEST(DaoConexionSinBase, ConvertirFechaEsPosicional) {
    // The flag picks the direction. The fields are taken from fixed character positions, so short
    // input like "5/3/2023" is not parsed by its separators, and empty input yields only the two
    // dashes.
    EXPECT_EQ(DAO_Conexion::convertirFecha("2023-05-17", true), "17/05/2023");
    EXPECT_EQ(DAO_Conexion::convertirFecha("17/05/2023", false), "2023-05-17");
    EXPECT_EQ(DAO_Conexion::convertirFecha("5/3/2023", false), "23-20-53");  // fixed positions
    EXPECT_EQ(DAO_Conexion::convertirFecha("", false), "--");
}

// A database made before the synchroniser kept its own tables is brought up to date when it is
// opened, with every row it held.
TEST_F(DaoConexion, AbrirUnaBaseAnteriorLeAgregaLasTablasPropias) {
    // The connection is closed before the file is edited directly. Dropping the table and adding a
    // CLAVE row makes the file look like an older database that still holds data.
    dao.desconectar();
    base.ejecutar("DROP TABLE ERRORES_SINCRONIZADOR");
    base.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '0000012345')");
    dao.conectar();
    EXPECT_EQ(columna("SELECT COUNT(*) AS N FROM ERRORES_SINCRONIZADOR", "N"),
              (std::vector<std::string>{"0"}));
    EXPECT_EQ(dao.getClaveCliente(), "0000012345");
}
