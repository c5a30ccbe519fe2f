// The command line of servidor-central.

#include "servidor/opciones_servidor.h"

#include <gtest/gtest.h>

TEST(OpcionesServidor, SinOpcionesEscuchaEnLoopbackPuerto80ConElAlmacenEnMemoria) {
    const OpcionesServidor o = leerOpcionesServidor({});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.direccion, "127.0.0.1");
    EXPECT_EQ(o.puerto, 80);
    EXPECT_EQ(o.base, "");
    EXPECT_EQ(o.servicio.lote, 50);
    EXPECT_EQ(o.falla, Falla::Ninguna);
}

TEST(OpcionesServidor, LeeCadaOpcion) {
    const OpcionesServidor o = leerOpcionesServidor(
        {"--puerto", "0", "--direccion", "0.0.0.0", "--base", "/tmp/c.db", "--lote", "10",
         "--reentrega", "0", "--falla", "cortada", "--pausa", "5"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.puerto, 0);
    EXPECT_EQ(o.direccion, "0.0.0.0");
    EXPECT_EQ(o.base, "/tmp/c.db");
    EXPECT_EQ(o.servicio.lote, 10);
    EXPECT_EQ(o.servicio.reentregaSegundos, 0);
    EXPECT_EQ(o.falla, Falla::Cortada);
    EXPECT_EQ(o.pausaMs, 5);
    EXPECT_TRUE(leerOpcionesServidor({"--help"}).ayuda);
}

TEST(OpcionesServidor, UnaLineaEquivocadaDiceQueFalla) {
    const struct {
        std::vector<std::string> argumentos;
        std::string error;
    } casos[] = {
        {{"--puerto", "70000"}, "Valor no valido para --puerto: 70000"},
        {{"--puerto", "8o"}, "Valor no valido para --puerto: 8o"},
        {{"--lote", "0"}, "Valor no valido para --lote: 0"},
        {{"--falla", "rara"}, "Valor no valido para --falla: rara"},
        {{"--base"}, "Falta el valor de --base"},
        {{"--verbose"}, "Opcion desconocida: --verbose"},
    };
    for (const auto& c : casos) EXPECT_EQ(leerOpcionesServidor(c.argumentos).error, c.error);
}

TEST(OpcionesServidor, CadaFallaSeNombraComoEnLaLineaDeOrdenes) {
    for (const Falla f : {Falla::Ninguna, Falla::SinRespuesta, Falla::Cerrar, Falla::Basura,
                          Falla::Error500, Falla::Lenta, Falla::Cortada})
        EXPECT_EQ(fallaDeNombre(nombreFalla(f)), f);
}
