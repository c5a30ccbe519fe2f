// The contract of docs/punto-de-venta.md, run as written: its SQL example in Debian's sqlite3
// shell and its Python example in Debian's Python, both with the extension jet loaded, queue
// rows on branch 00001, and the relay and both nodes carry them into the tables of 00002.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "apoyo/proceso.h"
#include "comun/nodo_central.h"
#include "dos_sucursales.h"

namespace {

// The code blocks of the contract marked "<!-- ejemplo -->", by their language.
std::map<std::string, std::string> ejemplosDelContrato() {
    std::ifstream documento(RUTA_CONTRATO);
    std::map<std::string, std::string> ejemplos;
    bool marcado = false;
    for (std::string linea; std::getline(documento, linea);) {
        if (linea == "<!-- ejemplo -->") {
            marcado = true;
        } else if (marcado && linea.starts_with("```")) {
            std::string& bloque = ejemplos[linea.substr(3)];
            while (std::getline(documento, linea) && linea != "```") bloque += linea + "\n";
            marcado = false;
        }
    }
    return ejemplos;
}

class PuntoDeVenta : public DosSucursales {
  protected:
    void SetUp() override {
        DosSucursales::SetUp();
        // Branch 00001 knows the client's branches: its rows fan out to them.
        Conexion base;
        base.abrir(rutaBase(carpeta1));
        base.ejecutar(
            "INSERT INTO SucYAgen (IdSyA, Nombre, idCliente) VALUES ('00001', 'Norte', "
            "'900123456')");
        base.ejecutar(
            "INSERT INTO SucYAgen (IdSyA, Nombre, idCliente) VALUES ('00002', 'Sur', '900123456')");
    }
};

TEST_F(PuntoDeVenta, LoQueEncolanSusEjemplosSeAplicaEnLaOtraSucursal) {
    auto ejemplos = ejemplosDelContrato();
    ASSERT_EQ(ejemplos.size(), 2u) << "an SQL and a Python example";

    const SalidaProceso sql =
        correrProceso({"/usr/bin/sqlite3", "-bail", rutaBase(carpeta1), "-cmd", ".load " RUTA_JET},
                      ejemplos["sql"]);
    ASSERT_EQ(sql.estado, 0) << sql.errores;
    EXPECT_EQ(sql.errores, "");
    const SalidaProceso python =
        correrProceso({"/usr/bin/python3", "-", rutaBase(carpeta1), RUTA_JET, "1098765432",
                       "José Peña Muñoz", "3001234567"},
                      ejemplos["python"]);
    ASSERT_EQ(python.estado, 0) << python.errores;
    EXPECT_EQ(python.salida, "Tercero José Peña Muñoz registrado y encolado\n");
    // Each record once for the central server and once for branch 00002.
    EXPECT_EQ(consultar(carpeta1, "SELECT Tabla, Destino, Enviado FROM COMUNICACIONES ORDER BY ID"),
              (Filas{{"24", kServidorCentral, "False"},
                     {"24", "90012345600002", "False"},
                     {"12", kServidorCentral, "False"},
                     {"12", "90012345600002", "False"}}));

    ciclo(*sucursal1);  // sent and confirmed
    ciclo(*sucursal2);  // received and applied
    EXPECT_EQ(consultar(carpeta2, "SELECT IdDocumento, Nombre, Telefono1, cliente FROM Terceros"),
              (Filas{{"1098765432", "José Peña Muñoz", "3001234567", "True"}}));
    EXPECT_EQ(consultar(carpeta2, "SELECT Concepto, Tipo, Cuenta, Activo FROM ConGen"),
              (Filas{{"Domicilios", "Ingreso", "413505", "True"}}));
    EXPECT_EQ(filasEnCola(carpeta1), 0);

    // The same customer again is refused, with a message and nothing queued.
    const SalidaProceso otraVez = correrProceso({"/usr/bin/python3", "-", rutaBase(carpeta1),
                                                 RUTA_JET, "1098765432", "José Peña", "3001234567"},
                                                ejemplos["python"]);
    EXPECT_EQ(otraVez.estado, 1);
    EXPECT_EQ(otraVez.errores, "Ya existe un tercero con el documento 1098765432\n");
    EXPECT_EQ(filasEnCola(carpeta1), 0);
}

}  // namespace
