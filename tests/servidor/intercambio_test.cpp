// The exchange with the central relay over a real loopback connection: rows sent by one node
// reach the node they are addressed to, once, until that node acknowledges them.

#include <gtest/gtest.h>

#include "comun/nodo_central.h"
#include "comun/windows1252.h"
#include "servidor_en_prueba.h"

using namespace std::chrono_literals;

namespace {

class IntercambioCentral : public ServidorEnPrueba {
  protected:
    void SetUp() override {
        ServidorEnPrueba::SetUp();
        reiniciar(abierto());  // what is not acknowledged comes again
    }
};

std::vector<std::string> ids(const std::vector<Registro>& registros, const char* miembro = "id") {
    std::vector<std::string> v;
    for (const auto& r : registros) v.push_back(r[miembro]);
    return v;
}

}  // namespace

TEST_F(IntercambioCentral, UnaFilaLlegaAlNodoDestinoComoLaLeeElNodo) {
    std::vector<std::string> campos(40);
    campos[0] = "1";
    campos[1] = "Peña & Cía {\"x\"}";
    campos[38] = "c39";
    campos[39] = "c40";
    EXPECT_EQ(enviar(kNodoA, {filaJson(7, "2", "12", kNodoA, kNodoB, campos)}),
              std::vector<std::string>{"7"});

    EXPECT_TRUE(recibir(kNodoA).empty());
    const std::vector<Registro> recibidos = recibir(kNodoB);
    ASSERT_EQ(recibidos.size(), 1u);
    const Registro& r = recibidos[0];
    std::vector<std::string> nombres = {"id",      "Servicio", "Tabla",  "Origen",
                                        "Destino", "Funcion",  "Enviado"};
    for (int i = 1; i <= 39; ++i) nombres.push_back("Campo" + std::to_string(i));
    EXPECT_EQ(r.nombres, nombres);  // no Campo40: the node keeps the relay's id there
    EXPECT_FALSE(r["id"].empty());
    EXPECT_EQ(r["Servicio"], "2");
    EXPECT_EQ(r["Tabla"], "12");
    EXPECT_EQ(r["Origen"], kNodoA);
    EXPECT_EQ(r["Destino"], kNodoB);
    EXPECT_EQ(r["Funcion"], "A");
    EXPECT_EQ(r["Enviado"], "True");
    EXPECT_EQ(r["Campo1"], "1");
    EXPECT_EQ(r["Campo2"], "Peña & Cía {\"x\"}");
    EXPECT_EQ(r["Campo3"], "");
    EXPECT_EQ(r["Campo39"], "c39");
}

TEST_F(IntercambioCentral, LaRespuestaVaEnUnaLineaEnWindows1252YSeCierraLaConexion) {
    enviar(kNodoA, {filaJson(1, "2", "12", kNodoA, kNodoB, {"ñ\r\nx"}),
                    filaJson(2, "2", "12", kNodoA, kNodoB)});
    const Intercambio i = intercambiar(peticionNodo("servicio/getData", kNodoB));
    EXPECT_TRUE(i.cerrada);
    const std::size_t cuerpo = i.bytes.find("\r\n\r\n") + 4;
    EXPECT_EQ(i.bytes.find("\r\n", cuerpo), std::string::npos);
    EXPECT_NE(i.bytes.find("Content-Length: " + std::to_string(i.bytes.size() - cuerpo) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(i.bytes.substr(cuerpo, 12), "dato=[{\"id\":");
    EXPECT_NE(i.bytes.find("\"Campo1\":\"\\u00F1\\r\\nx\""), std::string::npos);
}

TEST_F(IntercambioCentral, ElCuerpoSeLeePorSuLargoYSinDecodificar) {
    // Another writer may leave "&", "=", "+" and "%" as they are inside the values.
    const std::string fila = "{\"ID\":\"4\",\"Servicio\":\"2\",\"Tabla\":\"12\",\"Origen\":\"" +
                             kNodoA + "\",\"Destino\":\"" + kNodoB +
                             "\",\"Campo1\":\"a&b=c+d%20\"}";
    const std::string cuerpo = "r=servicio/setData&idSyA=" + kNodoA + "&dato=[" + fila + "]";
    const std::string peticion = "POST /sincronizador/ HTTP/1.0\r\nHost: x\r\nContent-Length: " +
                                 std::to_string(cuerpo.size()) + "\r\n\r\n" + cuerpo + "\r\nsobra";
    EXPECT_EQ(datoDe(intercambiar(peticion)), "[{\"valor\":\"4\"}]");
    const std::vector<Registro> r = recibir(kNodoB);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["Campo1"], "a&b=c+d%20");
    EXPECT_EQ(r[0]["Funcion"], "");  // a member that did not come is empty
}

TEST_F(IntercambioCentral, UnaFilaEnviadaOtraVezSeGuardaUnaVezYSeConfirmaOtraVez) {
    const std::vector<std::string> lote = {filaJson(7, "2", "12", kNodoA, kNodoB, {"x"}),
                                           filaJson(8, "2", "12", kNodoA, kNodoB, {"y"})};
    EXPECT_EQ(enviar(kNodoA, lote), (std::vector<std::string>{"7", "8"}));
    EXPECT_EQ(enviar(kNodoA, lote), (std::vector<std::string>{"7", "8"}));  // the answer was lost
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(bitacora.back(), "getData " + kNodoB + ": 2 registros");

    // The same ID with other content (a queue numbered again), or from another node, is new.
    enviar(kNodoA, {filaJson(7, "2", "12", kNodoA, kNodoB, {"z"})});
    enviar(kNodoC, {filaJson(7, "2", "12", kNodoC, kNodoB, {"x"})});
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), (std::vector<std::string>{"x", "y", "z", "x"}));
}

TEST_F(IntercambioCentral, SoloSeConfirmanLasFilasConUnIdUsable) {
    const std::string sinId =
        "{\"Servicio\":\"2\",\"Tabla\":\"12\",\"Destino\":\"" + kNodoB + "\"}";
    const std::string conObjeto = "{\"ID\":\"5\",\"Servicio\":{\"a\":\"1\"}}";
    EXPECT_EQ(enviar(kNodoA, {sinId, filaJson(-1, "2", "12", kNodoA, kNodoB), conObjeto,
                              "\"texto\"", filaJson(9, "2", "12", kNodoA, kNodoB, {"bien"})}),
              std::vector<std::string>{"9"});
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), std::vector<std::string>{"bien"});
    EXPECT_EQ(bitacora[0], "setData " + kNodoA + ": 1 nuevas, 0 repetidas, 0 acuses, 4 rechazadas");
}

TEST_F(IntercambioCentral, ElAcuseDetieneLaEntregaSoloAlNodoQueLoEnvia) {
    enviar(kNodoA, {filaJson(7, "2", "12", kNodoA, kNodoB, {"x"}),
                    filaJson(8, "2", "12", kNodoA, kNodoB, {"y"})});
    const std::vector<Registro> primera = recibir(kNodoB);
    ASSERT_EQ(primera.size(), 2u);
    const std::string id = primera[0]["id"];
    EXPECT_EQ(ids(recibir(kNodoB)), ids(primera));  // not acknowledged yet: handed out again

    // Another node cannot acknowledge B's record: its receipt is refused, not confirmed.
    EXPECT_EQ(codigoDe(enviarFilas(kNodoC, {acuseJson(1, kNodoC, id)})), 403);
    EXPECT_EQ(recibir(kNodoB).size(), 2u);

    EXPECT_EQ(enviar(kNodoB, {acuseJson(3, kNodoB, id)}), std::vector<std::string>{"3"});
    EXPECT_EQ(enviar(kNodoB, {acuseJson(3, kNodoB, id)}), std::vector<std::string>{"3"});
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), std::vector<std::string>{"y"});
}

TEST_F(IntercambioCentral, LasFilasParaElServidorCentralQuedanEnSuAlmacen) {
    EXPECT_EQ(enviar(kNodoA, {filaJson(5, "2", "12", kNodoA, kServidorCentral, {"t"})}),
              std::vector<std::string>{"5"});
    EXPECT_TRUE(recibir(kNodoB).empty());
    EXPECT_EQ(filasDelAlmacen("SELECT Remitente, IdRemitente, Destino, Campo1 FROM FILAS"),
              (Filas{{kNodoA, "5", kServidorCentral, "t"}}));
    EXPECT_EQ(codigoDe(intercambiar(peticionNodo("servicio/getData", kServidorCentral))), 400);
}

TEST_F(IntercambioCentral, CadaRespuestaLlevaUnLoteLosMasAntiguosPrimero) {
    std::vector<std::string> filas;
    for (int i = 1; i <= 3; ++i)
        filas.push_back(filaJson(i, "2", "12", kNodoA, kNodoB, {std::to_string(i)}));
    enviar(kNodoA, filas);

    reiniciar(abierto(2));
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), (std::vector<std::string>{"1", "2"}));
}

TEST_F(IntercambioCentral, ElAlmacenEnArchivoSobreviveAlReinicioYElDeMemoriaTambienSirve) {
    enviar(kNodoA, {filaJson(7, "2", "12", kNodoA, kNodoB, {"x"})});
    servidor.reset();
    servicio.reset();
    almacen = std::make_unique<AlmacenSqlite>(rutaAlmacen());
    reiniciar(abierto());
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), std::vector<std::string>{"x"});

    servidor.reset();
    servicio.reset();
    almacen = std::make_unique<AlmacenSqlite>("");
    reiniciar(abierto());
    EXPECT_TRUE(recibir(kNodoB).empty());
    enviar(kNodoA, {filaJson(7, "2", "12", kNodoA, kNodoB, {"m"})});
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), std::vector<std::string>{"m"});
}

TEST_F(IntercambioCentral, LasPeticionesQueNoSePuedenAtenderSeRechazanSinTocarElAlmacen) {
    const std::string fila = filaJson(7, "2", "12", kNodoA, kNodoB);
    const struct {
        std::string peticion;
        int codigo;
    } casos[] = {
        {"GET /sincronizador/ HTTP/1.0\r\n\r\n", 405},
        {"POST /otra/ HTTP/1.0\r\nContent-Length: 0\r\n\r\n", 404},
        {"POST /sincronizador/ HTTP/1.0\r\nHost: x\r\n\r\nr=servicio/getData", 411},
        {"POST /sincronizador/ HTTP/1.0\r\nContent-Length: 1x\r\n\r\n", 400},
        {"POST /sincronizador/ HTTP/1.0\r\nContent-Length: 99999999999\r\n\r\n", 413},
        {"POSTSINESPACIOS\r\n\r\n", 400},
        {peticionNodo("servicio/setData", "", "[" + fila + "]"), 400},
        {peticionNodo("servicio/borrarTodo", kNodoA), 400},
        {peticionNodo("servicio/setData", kNodoA, "null"), 400},
        {peticionNodo("servicio/setData", kNodoA, "[" + fila), 400},
        {peticionNodo("servicio/setData", kNodoA, fila), 400},
    };
    for (const auto& c : casos) {
        const Intercambio i = intercambiar(c.peticion);
        EXPECT_EQ(codigoDe(i), c.codigo) << c.peticion;
        EXPECT_TRUE(i.cerrada) << c.peticion;
    }
    EXPECT_TRUE(recibir(kNodoB).empty());
}

TEST_F(IntercambioCentral, UnaConexionSinPeticionCompletaSeCierraAlCaboDeLaEspera) {
    servidor->fijarLimites({.esperaCabeceras = 50ms, .esperaPeticion = 50ms});
    const Intercambio i =
        intercambiar("POST /sincronizador/ HTTP/1.0\r\nContent-Length: 10\r\n\r\nr=", 10s);
    EXPECT_TRUE(i.cerrada);
    EXPECT_EQ(i.bytes, "");
}

// A node queues no receipt for a record whose Tabla is not above 0: the relay hands it out once
// instead of waiting for a receipt that never comes.
TEST_F(IntercambioCentral, UnaFilaSinAcusePosibleSeEntregaUnaVez) {
    enviar(kNodoA, {filaJson(1, "2", "0", kNodoA, kNodoB, {"cero"}),
                    filaJson(2, "2", "-3", kNodoA, kNodoB, {"negativa"}),
                    filaJson(3, "2", "12", kNodoA, kNodoB, {"doce"})});
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"),
              (std::vector<std::string>{"cero", "negativa", "doce"}));
    EXPECT_EQ(ids(recibir(kNodoB), "Campo1"), (std::vector<std::string>{"doce"}));
}

// The writer escapes 0x80..0x9F by their Windows-1252 codes; the relay reads them back as those
// characters, so that what a word processor wrote reaches the other branch as it was.
TEST_F(IntercambioCentral, LosCaracteresDeWindows1252LleganComoSeEscribieron) {
    const std::string texto = "O’Brien – café… ™ € “x” ‚ƒ„†‡ˆ‰Š‹ŒŽ‘•—˜š›œžŸ";
    enviar(kNodoA, {filaJson(1, "2", "12", kNodoA, kNodoB, {texto})});
    const std::vector<Registro> recibidos = recibir(kNodoB);
    ASSERT_EQ(recibidos.size(), 1u);
    EXPECT_EQ(recibidos[0]["Campo1"], texto);
}
