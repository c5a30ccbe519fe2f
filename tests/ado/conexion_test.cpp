/*
 * Runs Conexion against a new database file for each test. SetUp makes a folder named from the
 * process id and the test name, creates the file and a table T with a mix of Access-style column
 * types. TearDown closes the connection and removes the folder. The tests drive the connection
 * through ejecutar, consultar and abrirActualizable, and read results through the columna helper.
 * Failures are compared by error number through numeroDeError, so each check names one errores_ado
 * code rather than just expecting a throw.
 */
#include "ado/conexion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ado/errores_ado.h"
#include "ado/transaccion.h"
#include "apoyo/numero_de_error.h"
#include "apoyo/regional_por_defecto.h"
#include "comun/fechas.h"

namespace fs = std::filesystem;

class ConexionTest : public RegionalPorDefecto {
  protected:
    void SetUp() override {
        RegionalPorDefecto::SetUp();
        // The process id and the test name keep concurrent runs and different tests out of each
        // other's folders. remove_all first clears anything an aborted earlier run left behind.
        carpeta_ = fs::temp_directory_path() /
                   ("conexion-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(carpeta_);
        fs::create_directories(carpeta_);
        // The file is created before the schema runs. COLLATE JET on the text columns is what the
        // case-insensitive tests below rely on. Nota's DEFAULT 'sin nota' is read back when a row
        // leaves Nota unset.
        c_.crear((carpeta_ / "base.db").string());
        c_.ejecutar(
            "CREATE TABLE T (ID INTEGER PRIMARY KEY AUTOINCREMENT, Nombre TEXT(50) COLLATE JET, "
            "Cantidad LONG, Precio CURRENCY, Fecha DATETIME, Activo YESNO NOT NULL DEFAULT 0, "
            "Nota LONGTEXT COLLATE JET DEFAULT 'sin nota')");
    }
    // The connection is closed before its folder is deleted, so nothing is removed from under an
    // open database.
    void TearDown() override {
        c_.cerrar();
        fs::remove_all(carpeta_);
        RegionalPorDefecto::TearDown();
    }
    // Walks the snapshot from its first row until Eof and collects one field as text. A Null comes
    // back as "" (see ParametrosLiterales), so an empty vector means no rows, not a Null value.
    std::vector<std::string> columna(const std::string& sql, const std::string& campo) {
        std::vector<std::string> valores;
        for (Recordset rs = c_.consultar(sql); !rs.Eof(); rs.MoveNext())
            valores.push_back(rs[campo].textoONulo());
        return valores;
    }

    fs::path carpeta_;
    // Created in SetUp on the fresh file and closed in TearDown; every TEST_F below shares this
    // one connection for its duration.
    Conexion c_;
};

// A missing path and an empty path give the same error. A text file with a database-like extension
// is reported as an unknown format, not as missing. After these failed opens the connection is
// still closed. crear on the file the fixture already made must fail with some nonzero number, and
// ejecutar on the closed object gives kObjetoCerrado.
TEST_F(ConexionTest, ArchivosQueNoSonUnaBase) {
    Conexion otra;
    EXPECT_EQ(numeroDeError([&] { otra.abrir((carpeta_ / "no-existe.db").string()); }),
              errores_ado::kArchivoInexistente);
    EXPECT_EQ(numeroDeError([&] { otra.abrir(""); }), errores_ado::kArchivoInexistente);
    std::ofstream(carpeta_ / "texto.mdb")
        << "esto no es una base de datos, solo texto que la imita";
    EXPECT_EQ(numeroDeError([&] { otra.abrir((carpeta_ / "texto.mdb").string()); }),
              errores_ado::kFormatoDesconocido);
    EXPECT_FALSE(otra.abierta());
    EXPECT_NE(numeroDeError([&] { otra.crear((carpeta_ / "base.db").string()); }), 0);
    EXPECT_EQ(numeroDeError([&] { otra.ejecutar("DELETE FROM T"); }), errores_ado::kObjetoCerrado);
}

// A new database holds passwords and customers' data: it is made for its owner and its group only,
// whatever the umask lets through, and so are the log files beside it.
TEST_F(ConexionTest, UnaBaseNuevaEsDeSuDuenoYSuGrupo) {
    // Three masks: none, one that strips group and others' write, and one that strips only others'
    // write. The expected mode is the same 0660 for all three, so creation must set the mode
    // itself rather than take what the umask leaves.
    for (const mode_t mascara : {mode_t{0}, mode_t{022}, mode_t{002}}) {
        const fs::path ruta = carpeta_ / ("nueva-" + std::to_string(mascara) + ".db");
        // umask is process-wide, so the old mask is restored right after the schema statement. The
        // CREATE TABLE runs inside that window so the -wal and -shm files are created under the
        // test mask too.
        const mode_t anterior = ::umask(mascara);
        Conexion nueva;
        nueva.crear(ruta.string());
        nueva.ejecutar("CREATE TABLE X (A LONG)");
        ::umask(anterior);
        for (const char* sufijo : {"", "-wal", "-shm"}) {
            const auto permisos = fs::status(ruta.string() + sufijo).permissions();
            EXPECT_EQ(permisos, fs::perms::owner_read | fs::perms::owner_write |
                                    fs::perms::group_read | fs::perms::group_write)
                << "umask " << mascara << ", " << ruta << sufijo;
        }
    }
}

// Each single-row INSERT counts 1, the UPDATE touches both rows and counts 2, and DDL counts 0. A
// missing table and a misspelt keyword map to two distinct numbered errors.
TEST_F(ConexionTest, EjecutarDevuelveLasFilasAfectadas) {
    EXPECT_EQ(c_.ejecutar("INSERT INTO T (Nombre) VALUES ('a')"), 1);
    EXPECT_EQ(c_.ejecutar("INSERT INTO T (Nombre) VALUES ('b')"), 1);
    EXPECT_EQ(c_.ejecutar("UPDATE T SET Cantidad = 3"), 2);
    EXPECT_EQ(c_.ejecutar("CREATE TABLE AUX (CODIGO NUMERIC)"), 0);
    EXPECT_EQ(c_.ejecutar("DROP TABLE AUX"), 0);
    EXPECT_EQ(numeroDeError([&] { c_.ejecutar("DELETE FROM NoExiste"); }),
              errores_ado::kTablaInexistente);
    EXPECT_EQ(numeroDeError([&] { c_.ejecutar("SELEC * FROM T"); }), errores_ado::kSintaxis);
}

TEST_F(ConexionTest, ParametrosPorPosicion) {
    // A Null binds nothing: the following value takes its place.
    c_.ejecutar("INSERT INTO T (Nombre, Cantidad) VALUES (?, ?)",
                {Variante::nulo(), Variante("uno"), Variante(7), Variante("sobra")});
    // A text of the form name::value binds only the part after "::", here Pepe's with its
    // apostrophe intact. An int16_t binds as a number into the LONG column.
    c_.ejecutar("INSERT INTO T (Nombre, Cantidad) VALUES (?, ?)",
                {Variante("nombre::Pepe's"), Variante(int16_t{2})});
    EXPECT_EQ(columna("SELECT * FROM T ORDER BY ID", "Nombre"),
              (std::vector<std::string>{"uno", "Pepe's"}));
    EXPECT_EQ(columna("SELECT * FROM T ORDER BY ID", "Cantidad"),
              (std::vector<std::string>{"7", "2"}));
    // A bound text is compared through the column's collation, so 'UNO' finds the stored 'uno'.
    EXPECT_EQ(c_.consultar("SELECT * FROM T WHERE Nombre = ?", {Variante("UNO")}).RecordCount(), 1);
}

// Values bound literally are stored as they come: a text with "::" stays whole, a Null is Null.
TEST_F(ConexionTest, ParametrosLiterales) {
    // In Literal mode a Null keeps its position and is stored, overriding Nota's default: the
    // column reads "" rather than 'sin nota'.
    c_.ejecutar("INSERT INTO T (Nombre, Nota, Cantidad) VALUES (?, ?, ?)",
                {Variante("nota::sin cebolla::ya"), Variante::nulo(), Variante(7)},
                UsoParametros::Literal);
    EXPECT_EQ(columna("SELECT * FROM T", "Nombre"),
              (std::vector<std::string>{"nota::sin cebolla::ya"}));
    EXPECT_EQ(columna("SELECT * FROM T", "Nota"), (std::vector<std::string>{""}));
    EXPECT_EQ(columna("SELECT * FROM T", "Cantidad"), (std::vector<std::string>{"7"}));
    // Literal binding still compares without regard to case, so the upper-case SIN matches.
    EXPECT_EQ(c_.consultar("SELECT * FROM T WHERE Nombre = ?", {Variante("nota::SIN cebolla::ya")},
                           UsoParametros::Literal)
                  .RecordCount(),
              1);
}

// An empty snapshot is at both Bof and Eof and still reports all seven columns of T. Reading a
// value fails with kSinFilaActual, while an unknown field name fails with its own error, rows or
// not. After Close, even Eof gives kObjetoCerrado.
TEST_F(ConexionTest, InstantaneaVacia) {
    Recordset rs = c_.consultar("SELECT * FROM T");
    EXPECT_TRUE(rs.Eof());
    EXPECT_TRUE(rs.Bof());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_EQ(rs.FieldCount(), 7);
    EXPECT_EQ(numeroDeError([&] { rs.Fields("Nombre").Value(); }), errores_ado::kSinFilaActual);
    EXPECT_EQ(numeroDeError([&] { rs.Fields("NoHay"); }), errores_ado::kElementoInexistente);
    rs.Close();
    EXPECT_EQ(numeroDeError([&] { rs.Eof(); }), errores_ado::kObjetoCerrado);
}

// Every value here is a text or a keyword, so each one checked below was converted by its column's
// type.
TEST_F(ConexionTest, TiposYAtributosDeLosCampos) {
    c_.ejecutar(
        "INSERT INTO T (Nombre, Cantidad, Precio, Fecha, Activo) VALUES ('a', '12', '1250.5', "
        "'17/05/2023', TRUE)");
    Recordset rs = c_.consultar("SELECT * FROM T");
    // Only the AUTOINCREMENT key carries the autonumber attributes. The loop starts at 1 to skip
    // ID, the first column of T.
    EXPECT_EQ(rs.Fields("ID").Attributes(), kAtributosAutonumerico);
    for (int i = 1; i < rs.FieldCount(); ++i)
        EXPECT_NE(rs.Fields(i).Attributes(), kAtributosAutonumerico);
    EXPECT_EQ(rs.Fields("ID").Type(), adInteger);
    EXPECT_EQ(rs.Fields("Nombre").Type(), adVarWChar);
    EXPECT_EQ(rs.Fields("Precio").Type(), adCurrency);
    EXPECT_EQ(rs.Fields("Fecha").Type(), adDate);
    EXPECT_EQ(rs.Fields("Activo").Type(), adBoolean);
    EXPECT_EQ(rs.Fields("Nota").Type(), adLongVarWChar);
    EXPECT_EQ(rs["Cantidad"], Variante(12));
    EXPECT_EQ(rs["Precio"], Variante::moneda(1250.5));
    // The date is compared as its serial number, and the expected value is 17 May, so '17/05/2023'
    // was read day first.
    EXPECT_EQ(rs["Fecha"], Variante::fecha(*serialDeFecha({2023, 5, 17})));
    EXPECT_EQ(rs["Activo"], Variante(true));
    EXPECT_EQ(rs["Nota"], Variante("sin nota"));
}

// Whichever way a value reaches its column, one it cannot take is an error that names the
// column and the value; nothing is written.
TEST_F(ConexionTest, ValorQueLaColumnaNoAdmiteNombraColumnaYValor) {
    // The row gives the UPDATE cases something to write to. The set opened next sits on a pending
    // AddNew for the field case.
    c_.ejecutar("INSERT INTO T (Nombre) VALUES ('a')");
    Recordset rs = c_.abrirActualizable("T");
    rs.AddNew();
    const struct {
        const char* como;
        std::function<void()> escribir;
        long numero;
        std::string detalle;
    } casos[] = {
        {"literal", [&] { c_.ejecutar("INSERT INTO T (Cantidad) VALUES ('abc')"); },
         errores_ado::kTiposEnCriterio, "(columna Cantidad, valor 'abc')"},
        {"parametro",
         [&] {
             c_.ejecutar("UPDATE T SET Fecha = ?", {Variante("mañana")}, UsoParametros::Literal);
         },
         errores_ado::kTiposEnCriterio, "(columna Fecha, valor 'mañana')"},
        {"expresion", [&] { c_.ejecutar("UPDATE T SET Precio = Nombre & 'x'"); },
         errores_ado::kTiposEnCriterio, "(columna Precio, valor 'ax')"},
        {"campo", [&] { rs.Fields("Cantidad").setValue(Variante("abc")); },
         errores_ado::kTipoIncorrecto, "(columna Cantidad, valor 'abc')"},
    };
    // Each write must throw ErrorNumerado with the expected number, and its description must end
    // with the column and the offending value. The expresion case shows the value is the computed
    // 'a' & 'x', not the source text.
    for (const auto& c : casos) {
        try {
            c.escribir();
            ADD_FAILURE() << c.como << ": accepted";
        } catch (const ErrorNumerado& e) {
            EXPECT_EQ(e.numero(), c.numero) << c.como;
            EXPECT_TRUE(e.descripcion().ends_with(c.detalle)) << c.como << ": " << e.descripcion();
        }
    }
    // Only the row inserted above remains, so none of the four writes stored anything; the pending
    // AddNew never reached Update.
    EXPECT_EQ(c_.consultar("SELECT * FROM T").RecordCount(), 1);
}

TEST_F(ConexionTest, ConjuntoActualizableAgregaYModifica) {
    c_.ejecutar("INSERT INTO T (Nombre) VALUES ('viejo')");
    Recordset rs = c_.abrirActualizable("T");
    rs.AddNew();
    rs.Fields("Nombre").setValue(Variante("nuevo"));
    rs.Fields("Cantidad").setValue(Variante("5"));
    // After Update the set stands on the inserted row with its database-assigned ID and the
    // defaulted Nota.
    rs.Update();
    EXPECT_EQ(rs["ID"], Variante(2));  // read back after the insert
    EXPECT_EQ(rs["Nota"], Variante("sin nota"));
    rs.MoveLast();
    EXPECT_EQ(rs["Nombre"], Variante("nuevo"));
    EXPECT_EQ(rs.RecordCount(), 2);

    // abrirActualizable takes a SELECT as well as a table name, and its WHERE matches 'viejo'
    // without regard to case.
    Recordset uno = c_.abrirActualizable("SELECT * FROM T WHERE Nombre = 'VIEJO'");
    ASSERT_FALSE(uno.Eof());
    uno.Fields("Cantidad").setValue(Variante(int16_t{9}));
    uno.Update();
    EXPECT_EQ(columna("SELECT * FROM T ORDER BY ID", "Cantidad"),
              (std::vector<std::string>{"9", "5"}));
    // A set from consultar is read-only, so AddNew on it fails.
    EXPECT_EQ(numeroDeError([&] { c_.consultar("SELECT * FROM T").AddNew(); }),
              errores_ado::kNoActualizable);
}

// COLLATE JET folds case for accented letters and Ñ as well. = and LIKE both match across case.
// UCASE(Nombre) compared with a mixed-case literal still matches because the comparison ignores
// case. UCASE upper-cases Ñ and Ú in its output.
TEST_F(ConexionTest, TextoSinDistinguirMayusculas) {
    c_.ejecutar("INSERT INTO T (Nombre) VALUES ('Peña Ñandú')");
    c_.ejecutar("INSERT INTO T (Nombre) VALUES ('Nombre Establecimiento')");
    EXPECT_EQ(columna("SELECT * FROM T WHERE Nombre = 'PEÑA ñANDÚ'", "ID"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(columna("SELECT * FROM T WHERE UCASE(Nombre) = 'Nombre Establecimiento'", "ID"),
              std::vector<std::string>{"2"});
    EXPECT_EQ(columna("SELECT * FROM T WHERE Nombre LIKE 'peñ%'", "ID"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(columna("SELECT UCASE(Nombre) AS N FROM T WHERE ID = 1", "N"),
              std::vector<std::string>{"PEÑA ÑANDÚ"});
}

// A Transaccion that leaves scope without a commit rolls back: the flag clears and the insert is
// gone.
TEST_F(ConexionTest, TransaccionRevertidaNoDejaNada) {
    {
        Transaccion t(c_);
        c_.ejecutar("INSERT INTO T (Nombre) VALUES ('a')");
        EXPECT_TRUE(c_.enTransaccion());
    }
    EXPECT_FALSE(c_.enTransaccion());
    EXPECT_EQ(c_.consultar("SELECT * FROM T").RecordCount(), 0);
}
