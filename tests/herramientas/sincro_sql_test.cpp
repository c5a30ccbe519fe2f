#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "apoyo/base_temporal.h"

// Runs sincro-sql on a database with the given input; returns what it printed and its status.
struct Salida {
    std::string salida, errores;
    int estado = -1;
};

class SincroSql : public ::testing::Test {
  protected:
    Salida correr(const std::string& opciones, const std::string& entrada) {
        const auto archivoEntrada = carpeta.ruta() / "entrada.sql";
        const auto archivoErrores = carpeta.ruta() / "errores.txt";
        std::ofstream(archivoEntrada) << entrada;
        const std::string orden = std::string(SINCRO_SQL) + " " + opciones + " < " +
                                  archivoEntrada.string() + " 2> " + archivoErrores.string();
        Salida s;
        FILE* tubo = popen(orden.c_str(), "r");
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, tubo)) > 0;) s.salida.append(buffer, n);
        s.estado = WEXITSTATUS(pclose(tubo));
        std::ifstream errores(archivoErrores);
        s.errores.assign(std::istreambuf_iterator<char>(errores), {});
        return s;
    }
    std::string base() const { return (carpeta.ruta() / "nodo.db").string(); }

    CarpetaTemporal carpeta;
};

TEST_F(SincroSql, CreaLaBaseEjecutaEImprimeLasFilas) {
    Salida s =
        correr("--crear " + base(),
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
    correr("--crear " + base(), "");
    Salida s = correr(base(), "SELECT * FROM NoExiste\nSELECT COUNT(*) AS N FROM XX0100\n");
    EXPECT_EQ(s.estado, 1);
    EXPECT_EQ(s.salida, "N\n0\n");
    EXPECT_EQ(s.errores.rfind("error 3078: ", 0), 0u) << s.errores;
}

TEST_F(SincroSql, NoSobrescribeNiAbreLoQueNoEsUnaBase) {
    correr("--crear " + base(), "");
    EXPECT_EQ(correr("--crear " + base(), "").estado, 2);
    EXPECT_EQ(correr((carpeta.ruta() / "no-existe.db").string(), "").estado, 2);
}
