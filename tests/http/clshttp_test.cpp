#include "http/clshttp.h"

#include <gtest/gtest.h>

namespace {

clsHTTP peticionPost() {
    clsHTTP http;
    http.setMetodo("POST");
    http.setHost("192.168.1.20");
    http.setURI("/sincronizador/");
    return http;
}

}  // namespace

TEST(GenerarPeticion, ComponeElPedidoDeDatosByteAByte) {
    clsHTTP http = peticionPost();
    http.addParam("r", "servicio/getData", "POST");
    http.addParam("idSyA", "90012345600001", "POST");
    const std::string esperado =
        "POST /sincronizador/ HTTP/1.0\r\n"
        "Host: 192.168.1.20\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\n"
        "Content-Length: 39\r\n"
        "\r\n"
        "r=servicio/getData&idSyA=90012345600001\r\n";
    EXPECT_EQ(http.generarPeticion(), esperado);
    EXPECT_EQ(http.generarPeticion(), esperado);  // composing again adds no header twice
}

TEST(GenerarPeticion, LosValoresPostVanSinTocarYSeMidenEnCaracteres) {
    clsHTTP http = peticionPost();
    http.addParam("dato", "[{\"a\":\"x&y=z+1\"}]", "post");
    http.addParam("nota", "Peña", "Post");
    http.addParam("otro", "ignorado", "PUT");
    const std::string peticion = http.generarPeticion();
    EXPECT_NE(peticion.find("\r\n\r\ndato=[{\"a\":\"x&y=z+1\"}]&nota=Peña\r\n"), std::string::npos);
    // 32 characters, as many bytes on the wire; "ñ" takes two bytes of UTF-8.
    EXPECT_NE(peticion.find("Content-Length: 32\r\n"), std::string::npos);
}

TEST(GenerarPeticion, GetLlevaLaConsultaCodificadaYNingunCuerpo) {
    clsHTTP http;
    http.setMetodo("get");
    EXPECT_EQ(http.metodo(), "GET");
    http.setHost("servidor");
    http.setURI("/x");
    http.addParam("Accept", "*/*", "HEADER");
    http.addParam("q", "a b/ñ", "GET");
    http.addParam("n", "1", "GET");
    EXPECT_EQ(http.generarPeticion(),
              "GET /x?q=a%20b%2F%F1&n=1 HTTP/1.0\r\nAccept: */*\r\nHost: servidor\r\n\r\n\r\n");
}

TEST(GenerarPeticion, LimpiarParamsConservaMetodoHostYRuta) {
    clsHTTP http = peticionPost();
    http.addParam("r", "uno", "POST");
    http.addParam("X", "1", "HEADER");
    http.limpiarParams();
    http.addParam("r", "dos", "POST");
    EXPECT_EQ(
        http.generarPeticion(),
        "POST /sincronizador/ HTTP/1.0\r\nHost: 192.168.1.20\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 5\r\n\r\nr=dos\r\n");
}

TEST(Comando, SeEnviaConBarrasCodificadasYSeLeeConBarras) {
    clsHTTP http = peticionPost();
    http.setComando("servicio/getData");
    EXPECT_EQ(http.comando(), "servicio/getData");
    EXPECT_NE(http.generarPeticion().find("\r\n\r\nr=servicio%2FgetData\r\n"), std::string::npos);
}

TEST(CodificarURL, DejaLetrasYDigitosYCodificaLoDemasEnWindows1252) {
    EXPECT_EQ(clsHTTP::codificarURL("azAZ09"), "azAZ09");
    EXPECT_EQ(clsHTTP::codificarURL(" -_.~&="), "%20%2D%5F%2E%7E%26%3D");
    EXPECT_EQ(clsHTTP::codificarURL("ñ€"), "%F1%80");
    EXPECT_EQ(clsHTTP::codificarURL("中"), "%3F");  // outside the code page: "?"
}

TEST(ConvertirRespuesta, SeparaLineaDeEstadoCabecerasYCuerpo) {
    clsHTTP http;
    http.convertirRespuesta("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\ndato=[1]");
    EXPECT_EQ(http.mResCod, "HTTP/1.0 200 OK");
    EXPECT_EQ(http.mResHead, "Content-Type: text/html");
    EXPECT_EQ(http.mResBody, "dato=[1]");
    EXPECT_EQ(http.getResponseCode(), 200);
    EXPECT_EQ(http.getBodyData("dato"), "[1]");
    EXPECT_EQ(http.getHeaderData("Content-Type"), "text/html");
}

TEST(ConvertirRespuesta, CasosDeLaRespuesta) {
    struct Caso {
        std::string respuesta, cod, head, body;
    } casos[] = {
        {"HTTP/1.0 200 OK\r\n\r\ndato=[1]", "HTTP/1.0 200 OK", "", "dato=[1]"},  // no headers
        {"HTTP/1.0 200 OK\r\nA: 1\r\nB: 2\r\n\r\n", "HTTP/1.0 200 OK", "A: 1\r\nB: 2", ""},
        {"HTTP/1.0 200 OK\r\nA: 1\r\n\r\nx\r\n\r\ny", "HTTP/1.0 200 OK", "A: 1", "x\r\n\r\ny"},
        // Malformed: nothing to read, so no code 200.
        {"HTTP/1.0 200 OK", "", "", ""},
        {"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n", "", "", ""},
        {"", "", "", ""},
    };
    for (const auto& c : casos) {
        clsHTTP http;
        http.mResBody = "de antes";
        http.convertirRespuesta(c.respuesta);
        EXPECT_EQ(http.mResCod, c.cod) << c.respuesta;
        EXPECT_EQ(http.mResHead, c.head) << c.respuesta;
        EXPECT_EQ(http.mResBody, c.body) << c.respuesta;
    }
}

TEST(ConvertirRespuesta, UnaRespuestaGrandeSeSeparaIgual) {
    const std::string cabecera = "X-Relleno: " + std::string(40000, 'h');
    const std::string cuerpo = "dato=[" + std::string(70000, '1') + "]";
    clsHTTP http;
    http.convertirRespuesta("HTTP/1.0 200 OK\r\n" + cabecera + "\r\n\r\n" + cuerpo);
    EXPECT_EQ(http.mResHead, cabecera);
    EXPECT_EQ(http.mResBody, cuerpo);
    EXPECT_EQ(http.getBodyData("dato"), cuerpo.substr(5));
}

TEST(GetResponseCode, LeeElCodigoEntreLosDosPrimerosEspacios) {
    struct Caso {
        const char* estado;
        int codigo;
    } casos[] = {
        {"HTTP/1.1 200 OK", 200}, {"HTTP/1.0 404 Not Found", 404},
        {"HTTP/1.0 500 ", 500},   {"HTTP/1.0 200", 0},  // no second space
        {"HTTP/1.0 abc OK", 0},   {"HTTP/1.0 2e2 OK", 0},
        {"HTTP/1.0 -200 OK", 0},  {"HTTP/1.0 +200 OK", 0},
        {"HTTP/1.0 99999 OK", 0}, {"HTTP/1.0  200 OK", 0},
        {"HTTP/1.0", 0},          {"", 0},
    };
    for (const auto& c : casos) {
        clsHTTP http;
        http.mResCod = c.estado;
        EXPECT_EQ(http.getResponseCode(), c.codigo) << c.estado;
    }
}

TEST(GetBodyData, TomaElValorTrasLaClaveYUnSeparador) {
    struct Caso {
        const char* cuerpo;
        const char* clave;
        const char* valor;
    } casos[] = {
        {"dato=[1]\r\notro=2", "dato", "[1]"},  // up to the CR LF
        {"a=1&dato=[{}]", "dato", "[{}]"},      // to the end of the body
        {"nada=1", "dato", ""},                 // absent
        {"x=1\r\ndato", "dato", ""},            // nothing after the key
        {"dato=", "dato", ""},
        {"dato:\r\n[1]", "dato", "\r\n[1]"},  // the CR LF is looked for after the first character
    };
    for (const auto& c : casos) {
        clsHTTP http;
        http.convertirRespuesta(std::string("HTTP/1.0 200 OK\r\n\r\n") + c.cuerpo);
        EXPECT_EQ(http.getBodyData(c.clave), c.valor) << c.cuerpo;
    }
}

TEST(GetBodyData, UnEstadoDistintoDe200EsUnError) {
    clsHTTP http;
    http.convertirRespuesta("HTTP/1.0 404 Not Found\r\n\r\ndato=[1]");
    EXPECT_EQ(http.getBodyData("dato"), "Error HTTP: 404");
    http.convertirRespuesta("basura sin saltos");
    EXPECT_EQ(http.getBodyData("dato"), "Error HTTP: 0");
}
