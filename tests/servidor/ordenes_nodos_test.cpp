// The registry of nodes from the command line: a key printed once, a new key that replaces the
// old one, a node removed, and a list that never shows a key.

#include "servidor/ordenes_nodos.h"

#include <gtest/gtest.h>

#include <sstream>

#include "apoyo/base_temporal.h"
#include "servidor/almacen_sqlite.h"

namespace {

class OrdenesNodos : public ::testing::Test {
  protected:
    // Runs the command line's order; the exit status, with what it wrote.
    int ordenar(const std::vector<std::string>& argumentos) {
        std::vector<std::string> linea = {"--base", ruta};
        linea.insert(linea.end(), argumentos.begin(), argumentos.end());
        const OpcionesServidor o = leerOpcionesServidor(linea);
        EXPECT_EQ(o.error, "");
        salida.str("");
        avisos.str("");
        return ejecutarOrdenNodos(o, almacen, salida, avisos);
    }

    CarpetaTemporal carpeta;
    std::string ruta = (carpeta.ruta() / "central.db").string();
    AlmacenSqlite almacen{ruta};
    std::ostringstream salida, avisos;
};

}  // namespace

TEST_F(OrdenesNodos, ElAltaEscribeSoloLaClaveYUnaNuevaAltaLaCambia) {
    ASSERT_EQ(ordenar({"--alta-nodo", "90012345600001", "--nombre", "Sucursal Centro"}), 0);
    const std::string clave = salida.str();
    EXPECT_EQ(clave.size(), 65u);  // 64 hexadecimal digits and the line's end
    EXPECT_EQ(almacen.claveDe("90012345600001"), clave.substr(0, 64));
    EXPECT_NE(avisos.str().find("Clave"), std::string::npos);

    ASSERT_EQ(ordenar({"--alta-nodo", "90012345600001"}), 0);
    EXPECT_NE(salida.str(), clave);
    EXPECT_EQ(almacen.claveDe("90012345600001"), salida.str().substr(0, 64));
    EXPECT_EQ(almacen.nodos().front().nombre, "Sucursal Centro");  // kept without --nombre
}

TEST_F(OrdenesNodos, LaListaNuncaMuestraClavesYLaBajaQuitaElNodo) {
    ordenar({"--alta-nodo", "90012345600002", "--nombre", "Norte"});
    const std::string clave = salida.str().substr(0, 64);
    ordenar({"--alta-nodo", "90012345600001"});
    ASSERT_EQ(ordenar({"--nodos"}), 0);
    const std::string lista = salida.str();
    EXPECT_EQ(lista.find(clave), std::string::npos);
    EXPECT_LT(lista.find("90012345600001"), lista.find("90012345600002"));
    EXPECT_NE(lista.find("Norte"), std::string::npos);

    EXPECT_EQ(ordenar({"--baja-nodo", "90012345600002"}), 0);
    EXPECT_FALSE(almacen.claveDe("90012345600002"));
    EXPECT_EQ(ordenar({"--baja-nodo", "90012345600002"}), 1);
    EXPECT_EQ(avisos.str(), "El nodo 90012345600002 no esta registrado\n");
}

TEST_F(OrdenesNodos, SoloSeRegistraUnIdSyADeSucursal) {
    for (const char* malo :
         {"00001", "000000000000000", "0", "9001234560000x", "900 1234500001", "90012345600001;"}) {
        EXPECT_EQ(ordenar({"--alta-nodo", malo}), 1) << malo;
        EXPECT_EQ(salida.str(), "") << malo;
    }
    EXPECT_TRUE(almacen.nodos().empty());
    EXPECT_TRUE(idSyAValido("ABC00001"));
}
