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
    EXPECT_FALSE(o.servicio.abierto);  // only registered nodes, signed
    EXPECT_EQ(o.servicio.retencionDias, 7);
    EXPECT_EQ(o.orden, OrdenNodos::Ninguna);
}

TEST(OpcionesServidor, LeeCadaOpcion) {
    const OpcionesServidor o = leerOpcionesServidor({"--puerto",    "0",
                                                     "--direccion", "0.0.0.0",
                                                     "--base",      "/tmp/c.db",
                                                     "--lote",      "10",
                                                     "--reentrega", "0",
                                                     "--falla",     "cortada",
                                                     "--pausa",     "5",
                                                     "--abierto",   "--retencion",
                                                     "30",          "--conexiones",
                                                     "100",         "--conexiones-por-direccion",
                                                     "4",           "--certificado",
                                                     "c.pem",       "--llave",
                                                     "l.pem"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.puerto, 0);
    EXPECT_EQ(o.direccion, "0.0.0.0");
    EXPECT_EQ(o.base, "/tmp/c.db");
    EXPECT_EQ(o.servicio.lote, 10);
    EXPECT_EQ(o.servicio.reentregaSegundos, 0);
    EXPECT_EQ(o.falla, Falla::Cortada);
    EXPECT_EQ(o.pausaMs, 5);
    EXPECT_TRUE(o.servicio.abierto);
    EXPECT_EQ(o.servicio.retencionDias, 30);
    EXPECT_EQ(o.limites.total, 100);
    EXPECT_EQ(o.limites.porDireccion, 4);
    EXPECT_EQ(o.certificado, "c.pem");
    EXPECT_EQ(o.llave, "l.pem");
    EXPECT_TRUE(leerOpcionesServidor({"--help"}).ayuda);

    const OpcionesServidor alta =
        leerOpcionesServidor({"--base", "c.db", "--alta-nodo", "90012345600001", "--nombre", "N"});
    EXPECT_EQ(alta.orden, OrdenNodos::Alta);
    EXPECT_EQ(alta.nodo, "90012345600001");
    EXPECT_EQ(alta.nombre, "N");
    EXPECT_EQ(leerOpcionesServidor({"--base", "c.db", "--nodos"}).orden, OrdenNodos::Lista);
}

TEST(OpcionesServidor, ElOperadorEscuchaEnLoopbackSalvoQueSeDigaOtraDireccion) {
    const std::pair<std::string, std::pair<std::string, std::uint16_t>> casos[] = {
        {"9090", {"127.0.0.1", 9090}},
        {"0", {"127.0.0.1", 0}},
        {"0.0.0.0:9090", {"0.0.0.0", 9090}},
        {"[::1]:9090", {"::1", 9090}},
    };
    for (const auto& [valor, escucha] : casos)
        EXPECT_EQ(leerOpcionesServidor({"--admin", valor}).admin, escucha) << valor;
    EXPECT_FALSE(leerOpcionesServidor({}).admin);
    const OpcionesServidor o = leerOpcionesServidor(
        {"--admin", "9090", "--admin-token", "t", "--atraso", "60", "--sin-contacto", "120"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.adminToken, "t");
    EXPECT_EQ(o.umbrales.atraso, 60);
    EXPECT_EQ(o.umbrales.sinContacto, 120);
    const OpcionesServidor revision = leerOpcionesServidor({"--base", "c.db", "--revisar"});
    EXPECT_EQ(revision.error, "");
    EXPECT_TRUE(revision.revisar);
    EXPECT_EQ(revision.umbrales.atraso, 600);  // by default
    EXPECT_EQ(revision.umbrales.sinContacto, 600);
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
        {{"--certificado", "c.pem"}, "--certificado y --llave van juntas"},
        {{"--alta-nodo", "90012345600001"},
         "El registro de nodos necesita --base: sin ella se perderia al terminar"},
        {{"--base", "c.db", "--nodos", "--baja-nodo", "9"},
         "--alta-nodo, --baja-nodo, --nodos y --revisar van solas"},
        {{"--base", "c.db", "--nodos", "--revisar"},
         "--alta-nodo, --baja-nodo, --nodos y --revisar van solas"},
        {{"--revisar"}, "--revisar necesita --base: lee lo que anoto el servidor"},
        {{"--admin-token", "t"}, "--admin-token va con --admin"},
        {{"--admin", "127.0.0.1:"}, "Valor no valido para --admin: 127.0.0.1:"},
        {{"--admin", ":9090"}, "Valor no valido para --admin: :9090"},
        {{"--atraso", "0"}, "Valor no valido para --atraso: 0"},
        {{"--base", "c.db", "--nombre", "x"}, "--nombre solo va con --alta-nodo"},
        {{"--retencion", "-1"}, "Valor no valido para --retencion: -1"},
    };
    for (const auto& c : casos) EXPECT_EQ(leerOpcionesServidor(c.argumentos).error, c.error);
}

TEST(OpcionesServidor, CadaFallaSeNombraComoEnLaLineaDeOrdenes) {
    for (const Falla f : {Falla::Ninguna, Falla::SinRespuesta, Falla::Cerrar, Falla::Basura,
                          Falla::Error500, Falla::Lenta, Falla::Cortada})
        EXPECT_EQ(fallaDeNombre(nombreFalla(f)), f);
}
