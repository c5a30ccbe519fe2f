#include "app/opciones.h"

#include <gtest/gtest.h>

#include "comun/fechas.h"

namespace {

using Argumentos = std::vector<std::string>;

TEST(Opciones, SinArgumentosTodoEsPorOmision) {
    const Opciones o = analizarOpciones({}, nullptr);
    EXPECT_FALSE(o.sinVentana);
    EXPECT_EQ(o.servidor.host, kHostPorDefecto);
    EXPECT_EQ(o.servidor.puerto, 80);
    EXPECT_FALSE(o.carpeta);
    EXPECT_EQ(o.ciclos, 0);
    EXPECT_FALSE(o.intervalo);
    EXPECT_FALSE(o.crearBase);
}

TEST(Opciones, LeeCadaOpcionConSuValorSeparadoOUnidoPorIgual) {
    const Opciones o = analizarOpciones(
        {"--sin-ventana", "--servidor", "10.0.0.5:8080", "--carpeta=/srv/nodo 1", "--ciclos", "3",
         "--intervalo=50", "--crear-base", "/tmp/n.mdb", "--version", "--help"},
        nullptr);
    EXPECT_TRUE(o.sinVentana);
    EXPECT_EQ(o.servidor.host, "10.0.0.5");
    EXPECT_EQ(o.servidor.puerto, 8080);
    EXPECT_EQ(o.carpeta, "/srv/nodo 1");
    EXPECT_EQ(o.ciclos, 3);
    EXPECT_EQ(o.intervalo, 50);
    EXPECT_EQ(o.crearBase, "/tmp/n.mdb");
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(o.ayuda);
}

TEST(Opciones, PrepararLlevaLosAjustesDeLaSucursal) {
    EXPECT_TRUE(analizarOpciones({"--preparar"}, nullptr).preparar->vacios());
    const Opciones o = analizarOpciones(
        {"--preparar", "--cliente", "900123456", "--sucursal=00002", "--regimen", "Comun",
         "--nombre", "El Fogón", "--identificacion", "900123456-1", "--digitos", "5", "--fecha",
         "13/12/2025", "--sucursales", "00001=Norte,00002"},
        nullptr);
    ASSERT_TRUE(o.preparar);
    const DatosSucursal& d = *o.preparar;
    EXPECT_EQ(d.cliente, "900123456");
    EXPECT_EQ(d.sucursal, "00002");
    EXPECT_EQ(d.regimen, "Comun");
    EXPECT_EQ(d.nombre, "El Fogón");
    EXPECT_EQ(d.identificacion, "900123456-1");
    EXPECT_EQ(d.digitos, "5");
    EXPECT_EQ(d.fecha, serialDeFecha({2025, 12, 13}));
    EXPECT_EQ(analizarOpciones({"--preparar", "--fecha", "2025-12-13"}, nullptr).preparar->fecha,
              d.fecha);
    EXPECT_EQ(d.sucursales, (std::vector<std::pair<std::string, std::string>>{{"00001", "Norte"},
                                                                              {"00002", ""}}));
}

TEST(Opciones, LaVariableDeEntornoNombraElServidorYLaOpcionManda) {
    EXPECT_EQ(analizarOpciones({}, "central.local:81").servidor.host, "central.local");
    EXPECT_EQ(analizarOpciones({}, "central.local:81").servidor.puerto, 81);
    EXPECT_EQ(analizarOpciones({}, "").servidor.host, kHostPorDefecto);
    EXPECT_EQ(analizarOpciones({"--servidor", "otro"}, "central.local:81").servidor.host, "otro");
    EXPECT_EQ(analizarOpciones({"--servidor", "otro"}, "central.local:81").servidor.puerto, 80);
}

TEST(Opciones, ServidorEnSusFormas) {
    const std::tuple<std::string, std::string, uint16_t, bool> casos[] = {
        {"192.168.1.9", "192.168.1.9", 80, false},
        {"central:9000", "central", 9000, false},
        {"[::1]:8081", "::1", 8081, false},
        {"[::1]", "::1", 80, false},
        {"fe80::1", "fe80::1", 80, false},
        {"http://central:81/", "central", 81, false},
        {"https://central.example.com", "central.example.com", 443, true},
        {"https://central:8443/", "central", 8443, true},
        {"https://[::1]:8443", "::1", 8443, true},
    };
    for (const auto& [texto, host, puerto, tls] : casos) {
        const Servidor s = leerServidor(texto);
        EXPECT_EQ(s.host, host) << texto;
        EXPECT_EQ(s.puerto, puerto) << texto;
        EXPECT_EQ(s.tls, tls) << texto;
    }
}

// The authority is the option's, else the variable's, and only a TLS server uses one.
TEST(Opciones, LaAutoridadDelServidorVaConHttps) {
    EXPECT_EQ(analizarOpciones({"--servidor", "https://c", "--ca", "a.pem"}, nullptr).servidor.ca,
              "a.pem");
    EXPECT_EQ(analizarOpciones({}, "https://c", "b.pem").servidor.ca, "b.pem");
    EXPECT_EQ(analizarOpciones({"--ca", "a.pem"}, "https://c", "b.pem").servidor.ca, "a.pem");
    EXPECT_EQ(analizarOpciones({}, "c:80", "b.pem").servidor.ca, "");
    EXPECT_THROW(analizarOpciones({"--ca", "a.pem"}, "c:80"), ErrorOpciones);
}

TEST(Opciones, LoMalEscritoEsUnErrorConSuMotivo) {
    const std::pair<Argumentos, std::string> casos[] = {
        {{"--desconocida"}, "opcion desconocida: --desconocida"},
        {{"--servidor"}, "--servidor necesita un valor"},
        {{"--servidor", "central:0"},
         "el puerto del servidor espera un numero entero entre 1 y 65535, no \"0\""},
        {{"--servidor", "central:http"},
         "el puerto del servidor espera un numero entero entre 1 y 65535, no \"http\""},
        {{"--servidor", ":80"}, "falta el servidor en \":80\""},
        {{"--servidor", "[::1"}, "servidor mal escrito: \"[::1\""},
        {{"--servidor", "https://central/sincronizador"},
         "servidor mal escrito: \"https://central/sincronizador\" (sin ruta)"},
        {{"--servidor", "https://c", "--ca="}, "--ca necesita un archivo PEM"},
        {{"--ciclos", "0"}, "--ciclos espera un numero entero entre 1 y 2147483647, no \"0\""},
        {{"--intervalo", "-5"},
         "--intervalo espera un numero entero entre 1 y 2147483647, no \"-5\""},
        {{"--intervalo", "10ms"},
         "--intervalo espera un numero entero entre 1 y 2147483647, no \"10ms\""},
        {{"--carpeta="}, "--carpeta necesita una carpeta"},
        {{"--sin-ventana=si"}, "--sin-ventana no lleva valor"},
        {{"--cliente", "900123456"}, "--cliente solo va con --preparar"},
        {{"--preparar", "--fecha", "31/02/2025"},
         "--fecha espera una fecha AAAA-MM-DD o DD/MM/AAAA, no \"31/02/2025\""},
        {{"--preparar", "--sucursales", "00001,=Sur"},
         "--sucursales espera CODIGO[=NOMBRE],..., no \"00001,=Sur\""},
        {{"--preparar", "--regimen="}, "--regimen necesita un valor"},
        {{"--preparar", "--estado"},
         "--estado, --reintentar, --descartar, --crear-base y --preparar van solas"},
    };
    for (const auto& [argumentos, mensaje] : casos) {
        try {
            analizarOpciones(argumentos, nullptr);
            ADD_FAILURE() << argumentos[0] << " was accepted";
        } catch (const ErrorOpciones& e) {
            EXPECT_EQ(e.what(), mensaje);
        }
    }
    EXPECT_THROW(analizarOpciones({}, "central:99999"), ErrorOpciones);
}

// A mistyped SINCRONIZADOR_SERVIDOR stops only what talks to the server.
TEST(Opciones, UnServidorMalEscritoEnElEntornoSoloDetieneAlNodo) {
    const char* malo = "central:http";
    for (const Argumentos& local : {Argumentos{"--estado"}, Argumentos{"--reintentar", "todas"},
                                    Argumentos{"--descartar", "3"}, Argumentos{"--preparar"},
                                    Argumentos{"--crear-base", "b.db"}, Argumentos{"--version"}})
        EXPECT_NO_THROW(analizarOpciones(local, malo)) << local[0];
    EXPECT_EQ(analizarOpciones({"--servidor", "otro:81"}, malo).servidor.puerto, 81);
    try {
        analizarOpciones({"--sin-ventana"}, malo);
        ADD_FAILURE() << "the node ran with a server it cannot read";
    } catch (const ErrorOpciones& e) {
        EXPECT_EQ(std::string(e.what()),
                  "la variable de entorno SINCRONIZADOR_SERVIDOR: el puerto del servidor espera "
                  "un numero entero entre 1 y 65535, no \"http\"");
    }
}

}  // namespace
