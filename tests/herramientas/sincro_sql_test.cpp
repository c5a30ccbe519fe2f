// sincro-sql as an administrator runs it: statements piped, given as arguments or typed at a
// terminal, and the rows written as a table, TSV, CSV or JSON.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>

#include "apoyo/base_temporal.h"
#include "apoyo/proceso.h"

namespace {

class SincroSql : public ::testing::Test {
  protected:
    // sincro-sql with these arguments (BASE is the test's database) and this standard input.
    SalidaProceso correr(std::vector<std::string> argumentos, const std::string& entrada = "") {
        argumentos.insert(argumentos.begin(), SINCRO_SQL);
        for (std::string& a : argumentos)
            if (a == "BASE") a = base();
        return correrProceso(argumentos, entrada);
    }
    std::string base() const { return (carpeta.ruta() / "nodo.db").string(); }

    CarpetaTemporal carpeta;
};

TEST_F(SincroSql, CreaLaBaseEjecutaEImprimeLasFilas) {
    SalidaProceso s =
        correr({"--crear", "BASE"},
               "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '0000012345');\n"
               "\n"
               "SELECT NOMBRE, DESCRIPCION, Vr FROM XX0100\n"
               "INSERT INTO Comandas (NombreProducto, Fecha, Valor) VALUES ('Registro de Control', "
               "#5/17/2023#, 1.5)\n"
               "SELECT Fecha, Valor FROM Comandas WHERE NombreProducto = 'registro de control'\n"
               "SELECT * FROM Terceros WHERE 1 = 0\n");
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(
        s.salida,
        "NOMBRE\tDESCRIPCION\tVr\nCLAVE\t0000012345\tNULL\n"
        "Fecha\tValor\n17/05/2023\t1.5\n" +
            std::string(
                "IdTercero\tIdDocumento\tNombre\trepresentante\tTipoDocumento\tPersona\tGranContrib"
                "uyente\t"
                "Autorretenedor\tregimen\tDireccion\tCiudad\tTelefono1\tTelefono2\tMail\tSangre\t"
                "Comentarios\tFNacimiento\tFIngreso\tFRetiro\tSyA\tidCliente\tProveedor\tcliente\t"
                "empleado\tSocio\tOtro\n"));
}

TEST_F(SincroSql, UnaSentenciaFallidaSeInformaYSeSigue) {
    correr({"--crear", "BASE"});
    SalidaProceso s =
        correr({"BASE"}, "SELECT * FROM NoExiste\nSELECT COUNT(*) AS N FROM XX0100\n");
    EXPECT_EQ(s.estado, 1);
    EXPECT_EQ(s.salida, "N\n0\n");
    EXPECT_EQ(s.errores.rfind("error 3078: ", 0), 0u) << s.errores;
}

TEST_F(SincroSql, OpcionesInvalidasOBaseInutilTerminanConEstado2) {
    correr({"--crear", "BASE"});
    const std::vector<std::string> casos[] = {
        {"--crear", "BASE"},                           // would overwrite a database
        {(carpeta.ruta() / "no-existe.db").string()},  // no such file
        {"--csv", "--json", "BASE"},                   // two output forms
        {"--nada", "BASE"},                            // unknown option
        {},                                            // no database
    };
    for (const auto& argumentos : casos) {
        const SalidaProceso s = correr(argumentos);
        EXPECT_EQ(s.estado, 2) << s.errores;
        EXPECT_FALSE(s.errores.empty());
    }
}

// Every statement of a line or of an argument runs, in order; a failed one is reported and the
// rest still run.
TEST_F(SincroSql, VariasSentenciasEnUnaLineaOEnArgumentos) {
    correr({"--crear", "BASE"});
    SalidaProceso s =
        correr({"BASE"},
               "INSERT INTO ConGen (Concepto) VALUES ('Propinas; caja 1'); INSERT INTO ConGen "
               "(Concepto) VALUES ('Arriendo');\n"
               "DELETE FROM ConGen WHERE Concepto = 'ARRIENDO'; SELECT Concepto FROM ConGen;\n");
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.salida, "Concepto\nPropinas; caja 1\n");

    s = correr({"BASE",
                "INSERT INTO ConGen (Concepto) VALUES ('Gas'); SELECT * FROM NoExiste; "
                "INSERT INTO ConGen (Concepto) VALUES ('Luz')",
                "SELECT COUNT(*) AS N FROM ConGen"});
    EXPECT_EQ(s.estado, 1);
    EXPECT_EQ(s.errores.rfind("error 3078: ", 0), 0u) << s.errores;
    EXPECT_EQ(s.salida, "N\n3\n");
}

TEST_F(SincroSql, SalidaCsvYJson) {
    const SalidaProceso datos =
        correr({"--crear", "BASE",
                "INSERT INTO Terceros (IdDocumento, Nombre, Comentarios, FIngreso, cliente) VALUES "
                "('800', 'Peña, \"La Fonda\"', 'dos\nlineas', #3/7/2024#, True); "
                "INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('801', 'Ana')"});
    ASSERT_EQ(datos.estado, 0) << datos.errores;
    const std::string consulta =
        "SELECT IdTercero, Nombre, Comentarios, FIngreso, cliente FROM Terceros ORDER BY 1";
    const struct {
        const char* opcion;
        std::string salida;
    } casos[] = {
        {"--csv",
         "IdTercero,Nombre,Comentarios,FIngreso,cliente\r\n"
         "1,\"Peña, \"\"La Fonda\"\"\",\"dos\nlineas\",07/03/2024,True\r\n"
         "2,Ana,,,False\r\n"},
        {"--json",
         "[{\"IdTercero\":1,\"Nombre\":\"Peña, \\\"La Fonda\\\"\",\"Comentarios\":\"dos\\nlineas\","
         "\"FIngreso\":\"2024-03-07\",\"cliente\":true},{\"IdTercero\":2,\"Nombre\":\"Ana\","
         "\"Comentarios\":null,\"FIngreso\":null,\"cliente\":false}]\n"},
    };
    for (const auto& caso : casos) {
        const SalidaProceso s = correr({caso.opcion, "BASE", consulta});
        EXPECT_EQ(s.estado, 0) << s.errores;
        EXPECT_EQ(s.salida, caso.salida) << caso.opcion;
    }
}

TEST_F(SincroSql, OrdenesDeLaConsola) {
    correr({"--crear", "BASE"});
    SalidaProceso s = correr({"BASE", ".tablas"});
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_NE(s.salida.find("\nTerceros\ttabla\n"), std::string::npos) << s.salida;
    EXPECT_NE(s.salida.find("\nUltimoRegistroInventario\tconsulta\n"), std::string::npos);

    s = correr({"BASE"}, ".esquema pw\n.salir\nSELECT * FROM NoExiste\n");
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.salida.rfind("CREATE TABLE Pw (idTercero LONG, ", 0), 0u) << s.salida;
    EXPECT_NE(s.salida.find(";\nCREATE INDEX IX_Pw_idTercero ON Pw (idTercero);\n"),
              std::string::npos);

    for (const char* orden : {".esquema NoExiste", ".nada"}) {
        s = correr({"BASE", orden});
        EXPECT_EQ(s.estado, 1) << orden;
        EXPECT_EQ(s.errores.rfind("error: ", 0), 0u) << s.errores;
    }
}

// A terminal session: the program in a pseudo-terminal, fed one line at a time after each
// prompt, as a person types.
class SesionEnTerminal : public SincroSql {
  protected:
    void TearDown() override {
        if (hijo_ > 0) {
            kill(hijo_, SIGKILL);
            waitpid(hijo_, nullptr, 0);
        }
        if (terminal_ >= 0) close(terminal_);
    }

    // False (the test then skips, saying why) where the machine gives no pseudo-terminal.
    bool abrir() {
        hijo_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (hijo_ < 0) {
            sinTerminal = std::strerror(errno);
            return false;
        }
        if (hijo_ == 0) {
            setenv("HOME", carpeta.ruta().c_str(), 1);
            setenv("TERM", "dumb", 1);
            // The locale of a service or of a machine without locales: not UTF-8.
            unsetenv("LC_ALL");
            unsetenv("LC_CTYPE");
            setenv("LANG", "C", 1);
            execl(SINCRO_SQL, SINCRO_SQL, base().c_str(), nullptr);
            _exit(127);
        }
        return true;
    }

    // Reads until the output ends with `indicador` (or the program ends); false after 10 s.
    bool esperar(const std::string& indicador) {
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pantalla.ends_with(indicador)) {
            if (std::chrono::steady_clock::now() > limite) return false;
            pollfd p{terminal_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(terminal_, buffer, sizeof buffer);
            if (n <= 0) return indicador.empty();
            pantalla.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }

    void escribir(const std::string& teclas) {
        ASSERT_EQ(write(terminal_, teclas.data(), teclas.size()),
                  static_cast<ssize_t>(teclas.size()));
    }

    int estadoAlTerminar() {
        int estado = 0;
        waitpid(hijo_, &estado, 0);
        hijo_ = -1;
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }

    std::string pantalla;
    std::string sinTerminal;  // why no pseudo-terminal could be opened

  private:
    pid_t hijo_ = -1;
    int terminal_ = -1;
};

TEST_F(SesionEnTerminal, IndicadorSentenciasDeVariasLineasTablaEHistorial) {
    correr({"--crear", "BASE"},
           "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', 'Peña')");
    if (!abrir()) GTEST_SKIP() << "no hay seudoterminal en esta maquina: " << sinTerminal;
    const std::string indicador = "sincro-sql> ", sigue = "      ...> ";
    ASSERT_TRUE(esperar(indicador)) << pantalla;
    escribir("SELECT NOMBRE,\n");
    ASSERT_TRUE(esperar(sigue)) << pantalla;
    escribir("  DESCRIPCION AS Valor, Vr FROM XX0100;\n");
    ASSERT_TRUE(esperar(indicador)) << pantalla;
    EXPECT_NE(pantalla.find("NOMBRE | Valor | Vr\r\n"
                            "-------+-------+-----\r\n"
                            "CLAVE  | Peña  | NULL\r\n"
                            "(1 fila)\r\n"),
              std::string::npos)
        << pantalla;

    // Line editing: a character rubbed out, the start of the line reached with Ctrl-A.
    pantalla.clear();
    escribir("FROM XX0100;\x01SELECT COUNT(*) AS Y\x7fN \n");
    ASSERT_TRUE(esperar(indicador)) << pantalla;
    EXPECT_NE(pantalla.find("N\r\n-\r\n1\r\n(1 fila)\r\n"), std::string::npos) << pantalla;

    // Letters beyond ASCII, typed, reach the statement whole.
    pantalla.clear();
    escribir("SELECT NOMBRE FROM XX0100 WHERE DESCRIPCION = 'PEÑA' OR NOMBRE = 'JOSÉ';\n");
    ASSERT_TRUE(esperar(indicador)) << pantalla;
    EXPECT_NE(pantalla.find("NOMBRE\r\n------\r\nCLAVE\r\n(1 fila)\r\n"), std::string::npos)
        << pantalla;
    escribir(".salir\n");
    ASSERT_TRUE(esperar("")) << pantalla;
    EXPECT_EQ(estadoAlTerminar(), 0);

    // What was typed is kept for the next session.
    std::ifstream archivo(carpeta.ruta() / ".sincro-sql_historial");
    const std::string historial{std::istreambuf_iterator<char>(archivo), {}};
    EXPECT_NE(historial.find("XX0100;"), std::string::npos) << historial;
    // (the history file writes a blank as \040)
    EXPECT_NE(historial.find("'PEÑA'\\040OR\\040NOMBRE\\040=\\040'JOSÉ';"), std::string::npos)
        << historial;
}

}  // namespace
