// What the relay records of each node as it serves, for the operator: its requests, the health
// its signed requests carry, the rows waiting for it and those it sent, its refusals; written
// in batches, by several relays into one store, and read back as each node's figures.

#include <gtest/gtest.h>

#include "comun/reloj.h"
#include "http/salud.h"
#include "servidor/seguimiento_nodos.h"
#include "servidor_en_prueba.h"

namespace {

const std::string kOtroCliente = "77700000100001";

class SeguimientoDelCentral : public ServidorEnPrueba {
  protected:
    void SetUp() override {
        ServidorEnPrueba::SetUp();
        servicio->fijarSeguimiento(&seguimiento);
        registrar(kNodoA);
        registrar(kNodoB);
    }

    // A signed request of `nodo` carrying the header of its health (signed with `clave`).
    Intercambio conSalud(const std::string& r, const std::string& nodo, const std::string& dato,
                         const SaludReportada& salud, const std::string& clave) {
        std::string nonce;
        std::string bytes = peticionFirmada(r, nodo, dato, claves[nodo], ahora, &nonce);
        const std::string linea =
            std::string(kCabeceraSalud) + ": " + escribirSalud(salud, clave, nonce) + "\r\n";
        bytes.insert(bytes.find("\r\n") + 2, linea);
        return intercambiar(bytes);
    }

    FigurasNodo figuras(const std::string& nodo) {
        seguimiento.volcar(*almacen);
        for (FigurasNodo& f : almacen->figurasDeNodos(ahora))
            if (f.nodo == nodo) return f;
        ADD_FAILURE() << "no figures for " << nodo;
        return {};
    }

    SeguimientoNodos seguimiento;
};

}  // namespace

TEST_F(SeguimientoDelCentral, CadaNodoTieneSusPeticionesSuSaludSusFilasYSusRechazos) {
    const double inicio = ahora;
    const SaludReportada salud{4, 1, 2, ErrorReportado{3021, 1699999000, "aplicacion", "Sin fila"}};
    const Intercambio envio = conSalud("servicio/setData", kNodoA,
                                       "[" + filaJson(1, "2", "12", kNodoA, kNodoB) + "," +
                                           filaJson(2, "2", "12", kNodoA, kOtroCliente) + "," +
                                           acuseJson(3, kNodoA, "999999") /* never issued */ + "]",
                                       salud, claves[kNodoA]);
    ASSERT_EQ(codigoDe(envio), 200) << envio.bytes;
    ahora += 30;
    ASSERT_EQ(codigoDe(pedir("servicio/getData", kNodoA)), 200);

    const FigurasNodo a = figuras(kNodoA);
    EXPECT_EQ(a.cliente, "900123456");
    EXPECT_TRUE(a.registrado);
    EXPECT_EQ(a.ultimaPeticion, ahora);
    EXPECT_EQ(a.ultimoGetData, ahora);
    EXPECT_EQ(a.ultimoSetData, inicio);
    EXPECT_EQ(a.enviadasTotal, 1);  // the row taken; the refused ones are not
    EXPECT_EQ(a.enviadasHoy, 1);
    EXPECT_EQ(a.rechazos, 1);  // one request, taken in part
    ASSERT_TRUE(a.ultimoRechazo);
    EXPECT_NE(a.ultimoRechazo->motivo.find("no es de su cliente"), std::string::npos)
        << a.ultimoRechazo->motivo;
    ASSERT_TRUE(a.salud);  // the getData after it told nothing: the health stays
    EXPECT_EQ(a.salud->salud, salud);
    EXPECT_EQ(a.salud->recibida, inicio);

    // B has not asked yet: its row waits, never handed out; once handed out, without receipt.
    FigurasNodo b = figuras(kNodoB);
    EXPECT_FALSE(b.ultimaPeticion);
    EXPECT_EQ(b.pendientes, 1);
    EXPECT_EQ(b.pendienteMasAntigua, inicio);
    EXPECT_EQ(b.entregadasSinAcuse, 0);
    EXPECT_FALSE(b.salud);
    const std::vector<Registro> recibidos = recibir(kNodoB);
    ASSERT_EQ(recibidos.size(), 1u);
    b = figuras(kNodoB);
    EXPECT_EQ(b.pendientes, 1);
    EXPECT_EQ(b.entregadasSinAcuse, 1);
    enviar(kNodoB, {acuseJson(1, kNodoB, recibidos[0]["id"])});
    b = figuras(kNodoB);
    EXPECT_EQ(b.pendientes, 0);
    EXPECT_FALSE(b.pendienteMasAntigua);
    EXPECT_EQ(b.enviadasTotal, 0);  // a receipt is not a row sent
}

TEST_F(SeguimientoDelCentral, UnaSaludQueNoFirmaElNodoNoSeCree) {
    ASSERT_EQ(
        codigoDe(conSalud("servicio/getData", kNodoA, "", {9, 9, 9, std::nullopt}, claves[kNodoB])),
        200);
    const FigurasNodo a = figuras(kNodoA);
    EXPECT_TRUE(a.ultimaPeticion);  // the request itself was the node's
    EXPECT_FALSE(a.salud);
}

// A refusal of a request that names a registered node is that node's; one that names no
// registered node adds no node to the figures.
TEST_F(SeguimientoDelCentral, LosRechazosQuedanConSuMotivoEnElNodoQueNombran) {
    const struct {
        std::string peticion;
        std::string motivo;
    } casos[] = {
        {peticionFirmada("servicio/getData", kNodoA, "", "otra clave", ahora),
         "403 Firma no valida para el nodo " + kNodoA},
        {peticionFirmada("servicio/getData", kNodoA, "", claves[kNodoA], ahora - 1000),
         "403 La hora del nodo difiere 1000 s"},
        {peticionFirmada("servicio/getData", "90012345600009", "", aleatorioHex(32), ahora), ""},
    };
    for (const auto& c : casos) ASSERT_EQ(codigoDe(intercambiar(c.peticion)), 403);
    const FigurasNodo a = figuras(kNodoA);
    EXPECT_EQ(a.rechazos, 2);
    EXPECT_FALSE(a.ultimaPeticion) << "a refused request proves nothing of the node";
    const std::vector<RechazoNodo> rechazos = almacen->rechazosDe(kNodoA);
    ASSERT_EQ(rechazos.size(), 2u);
    EXPECT_EQ(rechazos[0].motivo.rfind(casos[1].motivo, 0), 0u) << rechazos[0].motivo;
    EXPECT_EQ(rechazos[1].motivo, casos[0].motivo);
    for (const FigurasNodo& f : almacen->figurasDeNodos(ahora)) EXPECT_NE(f.nodo, "90012345600009");
}

// Two relays on one store write what each saw in its own batches, late or early: the later
// times stay, the counts add up, and a node keeps its latest refusals only.
TEST_F(SeguimientoDelCentral, DosCentralesAnotanEnLaMismaBaseSinPisarse) {
    SeguimientoNodos otro;
    const double dia = std::floor(serialDeSegundos(ahora));
    seguimiento.peticion(kNodoA, TipoPeticion::setData, true, ahora + 10);
    seguimiento.enviadas(kNodoA, 3, ahora + 10);
    seguimiento.salud(kNodoA, {5, 0, 0, std::nullopt}, ahora + 10);
    otro.peticion(kNodoA, TipoPeticion::getData, true, ahora + 5);
    otro.enviadas(kNodoA, 2, ahora + 5);
    otro.salud(kNodoA, {1, 0, 0, std::nullopt}, ahora + 5);  // older: it does not win
    for (int i = 0; i < 25; ++i)
        (i % 2 ? seguimiento : otro).rechazo(kNodoA, "motivo " + std::to_string(i), ahora + i);
    seguimiento.volcar(*almacen);
    otro.volcar(*almacen);
    EXPECT_TRUE(otro.vacio());

    const FigurasNodo a = figuras(kNodoA);
    EXPECT_EQ(a.ultimaPeticion, ahora + 10);
    EXPECT_EQ(a.ultimoSetData, ahora + 10);
    EXPECT_EQ(a.ultimoGetData, ahora + 5);
    EXPECT_EQ(a.enviadasTotal, 5);
    EXPECT_EQ(a.enviadasHoy, 5);
    EXPECT_EQ(a.salud->salud.porEnviar, 5);
    EXPECT_EQ(a.rechazos, 25);
    EXPECT_EQ(a.ultimoRechazo->motivo, "motivo 24");
    EXPECT_EQ(almacen->rechazosDe(kNodoA).size(), kRechazosGuardados);
    // The next local day starts its count again; the total goes on.
    seguimiento.enviadas(kNodoA, 1, segundosDeSerial(dia + 1.5));
    seguimiento.volcar(*almacen);
    const std::vector<FigurasNodo> manana = almacen->figurasDeNodos(segundosDeSerial(dia + 1.6));
    EXPECT_EQ(manana[0].enviadasHoy, 1);
    EXPECT_EQ(manana[0].enviadasTotal, 6);
}
