// The extension jet.so in the SQLite clients people use, Debian's sqlite3 shell and Python's
// sqlite3 module, on a database made from the schema: both read and write it as our layer does,
// and without the extension they get SQLite's own error and leave the file as it was.
#include <gtest/gtest.h>

#include "apoyo/base_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "apoyo/proceso.h"

namespace {

// Runs the statements of its standard input, separated by ";\n", and prints each row as the
// sqlite3 shell does: values joined by '|', Null as nothing.
const char* const kClientePython = R"(
import sqlite3, sys
conexion = sqlite3.connect(sys.argv[1], isolation_level=None)
if len(sys.argv) > 2:
    conexion.enable_load_extension(True)
    conexion.load_extension(sys.argv[2])
try:
    for sentencia in sys.stdin.read().split(";\n"):
        if sentencia.strip():
            for fila in conexion.execute(sentencia):
                print("|".join("" if v is None else str(v) for v in fila))
except sqlite3.Error as e:
    sys.exit("Error: %s" % e)
)";

enum class Cliente { Sqlite3, Python };

std::string nombre(Cliente c) {
    return c == Cliente::Sqlite3 ? "sqlite3" : "python3";
}
void PrintTo(Cliente c, std::ostream* os) {
    *os << nombre(c);
}

// Runs `sql` in the client on `base`, with jet.so loaded when `conExtension`.
SalidaProceso correr(Cliente cliente, const std::string& base, const std::string& sql,
                     bool conExtension = true) {
    std::vector<std::string> argumentos;
    if (cliente == Cliente::Sqlite3) {
        argumentos = {"/usr/bin/sqlite3", "-bail", base};
        if (conExtension) argumentos.insert(argumentos.begin() + 2, {"-cmd", ".load " RUTA_JET});
    } else {
        argumentos = {"/usr/bin/python3", "-c", kClientePython, base};
        if (conExtension) argumentos.push_back(RUTA_JET);
    }
    return correrProceso(argumentos, sql);
}

class ExtensionJet : public BaseTemporal, public ::testing::WithParamInterface<Cliente> {};

// What the point of sale writes: a third party, an order line (a sales line, which the index
// of the delivery tables reads through CINT and ISNUMERIC) and a queue row for the server.
TEST_P(ExtensionJet, LeeYEscribeComoNuestraCapa) {
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('52000111', 'Ñusta Ávila')");
    const SalidaProceso s = correr(
        GetParam(), rutaBase(),
        "PRAGMA trusted_schema = OFF;\n"
        "INSERT INTO Terceros (IdDocumento, Nombre, FIngreso, cliente) "
        "VALUES ('79123456', 'José Peña Muñoz', '2024-03-07', 1);\n"
        "INSERT INTO Comandas (IdMesa, NombreProducto, Cantidad, Valor, Fecha, Estado, Concepto, "
        "Tercero) VALUES ('2001', 'Ajiaco santafereño', 2, 18500, '2024-03-07', 'Pendiente', "
        "'Ventas', '2');\n"
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Campo1) "
        "VALUES (2, 6, '90012345600001', '000000000000000', 'A', 'Ajiaco');\n"
        "SELECT IdTercero, Nombre FROM Terceros WHERE Nombre = 'JOSÉ PEÑA MUÑOZ';\n"
        "SELECT Nombre FROM Terceros WHERE Nombre > 'ÑUSTA' OR Nombre LIKE 'ñus%' ORDER BY 1;\n"
        "SELECT max(cint(IIF(ISNUMERIC(IDMESA), IDMESA, 0))) FROM Comandas "
        "WHERE Concepto = 'VENTAS';\n"
        "PRAGMA integrity_check;\n");
    ASSERT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.salida, "2|José Peña Muñoz\nÑusta Ávila\n2001\nok\n");

    // Our layer reads what the client wrote, with the types of its columns.
    EXPECT_EQ(consultarFilas(base, "SELECT FIngreso, cliente FROM Terceros WHERE IdTercero = 2"),
              (Filas{{"07/03/2024", "True"}}));
    EXPECT_EQ(consultarFilas(base, "SELECT Valor, Tercero FROM Comandas WHERE IdMesa = '2001'"),
              (Filas{{"18500", "2"}}));
    EXPECT_EQ(consultarFilas(base,
                             "SELECT Servicio, Tabla, Enviado, Campo1 FROM COMUNICACIONES "
                             "WHERE Destino = '000000000000000' AND Funcion = 'a'"),
              (Filas{{"2", "6", "False", "Ajiaco"}}));
}

// Every text column compares with the JET collation: without the extension a client can neither
// read a text criterion nor write a row into a table with a text index, and says so.
TEST_P(ExtensionJet, SinLaExtensionFallaConElErrorDeSqliteYNoTocaLaBase) {
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('52000111', 'Ñusta Ávila')");
    const struct {
        const char* sql;
        const char* error;
    } casos[] = {
        {"SELECT COUNT(*) FROM Terceros WHERE Nombre = 'ñusta ávila'",
         "no such collation sequence: JET"},
        {"INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion) "
         "VALUES (2, 12, 'a', 'b', 'A')",
         "no such collation sequence: JET"},
        {"INSERT INTO Terceros (Nombre) VALUES ('Otro')", "no such collation sequence: JET"},
        {"INSERT INTO Comandas (IdMesa, Concepto) VALUES ('2002', 'Ventas')", "cint"},
        {"DELETE FROM Terceros WHERE IdTercero = 1", "no such collation sequence: JET"},
    };
    for (const auto& caso : casos) {
        const SalidaProceso s = correr(GetParam(), rutaBase(), caso.sql, false);
        EXPECT_NE(s.estado, 0) << caso.sql;
        EXPECT_NE(s.errores.find(caso.error), std::string::npos) << caso.sql << "\n" << s.errores;
    }
    EXPECT_EQ(consultarFilas(base, "SELECT IdDocumento, Nombre FROM Terceros"),
              (Filas{{"52000111", "Ñusta Ávila"}}));
    EXPECT_EQ(consultarFilas(base, "SELECT COUNT(*) FROM COMUNICACIONES"), (Filas{{"0"}}));
    EXPECT_EQ(consultarFilas(base, "SELECT COUNT(*) FROM Comandas"), (Filas{{"0"}}));
    const SalidaProceso revision = correr(GetParam(), rutaBase(), "PRAGMA integrity_check");
    EXPECT_EQ(revision.salida, "ok\n") << revision.errores;
}

INSTANTIATE_TEST_SUITE_P(Clientes, ExtensionJet,
                         ::testing::Values(Cliente::Sqlite3, Cliente::Python),
                         [](const auto& info) { return nombre(info.param); });

// The extension reaches SQLite only through the host's table of routines: linked to a library
// of its own, it would hand the host's connection to a second copy of SQLite.
TEST(ArchivoJet, NoDependeDeLaBibliotecaSqlite) {
    const SalidaProceso dinamica = correrProceso({"readelf", "--dynamic", RUTA_JET});
    ASSERT_EQ(dinamica.estado, 0) << dinamica.errores;
    EXPECT_EQ(dinamica.salida.find("libsqlite3"), std::string::npos) << dinamica.salida;
    const SalidaProceso simbolos = correrProceso({"nm", "--dynamic", "--undefined-only", RUTA_JET});
    ASSERT_EQ(simbolos.estado, 0) << simbolos.errores;
    EXPECT_EQ(simbolos.salida.find("sqlite3_"), std::string::npos) << simbolos.salida;
}

}  // namespace
