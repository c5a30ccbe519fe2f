// The store's contract, the same on SQLite and on PostgreSQL: each row stored once, duplicates
// found by their index, receipts, hand-outs oldest first up to the batch and their re-delivery,
// the registry of nodes, retention, and transactions undone whole.

#include "contrato_almacen.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "comun/nodo_central.h"

namespace {

const std::string kA = "90012345600001";
const std::string kB = "90012345600002";
const std::string kC = "90012345600003";
constexpr double kAhora = 1.7e9;
constexpr double kDia = 86400;

std::vector<std::string> primerosCampos(const std::vector<FilaCentral>& filas) {
    std::vector<std::string> campos;
    for (const FilaCentral& f : filas) campos.push_back(f.campos[0]);
    return campos;
}

using Campos = std::vector<std::string>;

// What B is handed now, at `ahora`, with no re-delivery window of its own.
class Contrato : public ContratoAlmacen {
  protected:
    Campos paraB(double ahora, int lote = 50, double entregadosAntesDe = 0) {
        return primerosCampos(almacen->entregar(kB, lote, entregadosAntesDe, ahora));
    }
};

}  // namespace

TEST_P(Contrato, CadaFilaSeGuardaUnaVezYLaMismaIdConOtroContenidoEsNueva) {
    EXPECT_TRUE(almacen->guardar(filaDe(kA, 7, kB, "x"), kAhora));
    EXPECT_FALSE(almacen->guardar(filaDe(kA, 7, kB, "x"), kAhora));    // sent again
    EXPECT_TRUE(almacen->guardar(filaDe(kA, 7, kB, "otra"), kAhora));  // a queue numbered again
    EXPECT_TRUE(almacen->guardar(filaDe(kC, 7, kB, "x"), kAhora));     // another sender
    FilaCentral completa = filaDe(kA, 8, kB, "Combo::Familiar");
    completa.campos[39] = "c40 'ñ'";
    EXPECT_TRUE(almacen->guardar(completa, kAhora));

    const std::vector<FilaCentral> filas = almacen->entregar(kB, 50, 0, kAhora);
    ASSERT_EQ(filas.size(), 4u);
    EXPECT_EQ(primerosCampos(filas), (Campos{"x", "otra", "x", "Combo::Familiar"}));
    const FilaCentral& f = filas[3];
    EXPECT_GT(f.id, filas[2].id);
    EXPECT_EQ(f.remitente, kA);
    EXPECT_EQ(f.idRemitente, 8);
    EXPECT_EQ(f.servicio, "2");
    EXPECT_EQ(f.tabla, "12");
    EXPECT_EQ(f.origen, kA);
    EXPECT_EQ(f.destino, kB);
    EXPECT_EQ(f.funcion, "A");
    EXPECT_EQ(f.campos[1], "");
    EXPECT_EQ(f.campos[39], "c40 'ñ'");
}

TEST_P(Contrato, SeEntreganLosMasAntiguosPrimeroHastaElLoteYSoloAlDestino) {
    for (long i = 1; i <= 5; ++i) almacen->guardar(filaDe(kA, i, kB, std::to_string(i)), kAhora);
    almacen->guardar(filaDe(kA, 6, kC, "para C"), kAhora);
    EXPECT_EQ(paraB(kAhora, 2), (Campos{"1", "2"}));
    EXPECT_TRUE(almacen->entregar(kA, 50, 0, kAhora).empty());
    EXPECT_EQ(primerosCampos(almacen->entregar(kC, 50, 0, kAhora)), Campos{"para C"});
}

TEST_P(Contrato, LoQueVaAlServidorCentralLlegaAlFinalDeSuCamino) {
    almacen->guardar(filaDe(kA, 1, kServidorCentral, "t"), kAhora);
    EXPECT_TRUE(almacen->entregar(kServidorCentral, 50, kAhora, kAhora).empty());
    EXPECT_EQ(almacen->retirarAcusadas(kAhora + 1, 100), 1);  // acknowledged when stored
}

TEST_P(Contrato, ElAcuseTerminaLaEntregaSoloParaSuDestino) {
    almacen->guardar(filaDe(kA, 1, kB, "uno"), kAhora);
    almacen->guardar(filaDe(kA, 2, kB, "dos"), kAhora);
    const std::vector<FilaCentral> entregadas = almacen->entregar(kB, 50, 0, kAhora);
    ASSERT_EQ(entregadas.size(), 2u);
    const long uno = entregadas[0].id;
    EXPECT_EQ(almacen->acusar(kC, uno, kAhora), ResultadoAcuse::Ajeno);
    EXPECT_EQ(almacen->acusar(kB, uno, kAhora), ResultadoAcuse::Acusado);
    EXPECT_EQ(almacen->acusar(kB, uno, kAhora + kDia), ResultadoAcuse::Acusado);  // once more
    EXPECT_EQ(almacen->acusar(kB, entregadas[1].id + 1000, kAhora), ResultadoAcuse::Ajeno);
    EXPECT_EQ(paraB(kAhora + 1), Campos{"dos"});
    // The first receipt is the one kept: the retention counts from it.
    EXPECT_EQ(almacen->retirarAcusadas(kAhora + 1, 100), 1);
    EXPECT_EQ(almacen->acusar(kB, uno, kAhora), ResultadoAcuse::Retirado);
}

TEST_P(Contrato, UnRegistroSinAcusePosibleSeEntregaUnaVez) {
    almacen->guardar(filaDe(kA, 1, kB, "cero", "2", "0"), kAhora);
    almacen->guardar(filaDe(kA, 2, kB, "negativa", "2", "-3"), kAhora);
    almacen->guardar(filaDe(kA, 3, kB, "doce"), kAhora);
    EXPECT_EQ(paraB(kAhora), (Campos{"cero", "negativa", "doce"}));
    EXPECT_EQ(paraB(kAhora + 1), Campos{"doce"});
}

// Handed out with no setData since, or before one that was not full: due again at once. Before
// full setDatas only: due again once handed out at or before `entregadosAntesDe`.
TEST_P(Contrato, LaReentregaSigueALosEnviosDelNodo) {
    for (long i = 1; i <= 4; ++i) almacen->guardar(filaDe(kA, i, kB, std::to_string(i)), kAhora);
    EXPECT_EQ(paraB(kAhora, 2), (Campos{"1", "2"}));
    EXPECT_EQ(paraB(kAhora + 1, 2), (Campos{"1", "2"}));  // no setData since
    almacen->anotarEnvio(kB, true, kAhora + 2);
    EXPECT_EQ(paraB(kAhora + 3, 2), (Campos{"3", "4"}));  // a full one: they wait
    almacen->anotarEnvio(kB, true, kAhora + 4);
    EXPECT_TRUE(paraB(kAhora + 5, 2).empty());
    EXPECT_EQ(paraB(kAhora + 6, 2, kAhora + 1), (Campos{"1", "2"}));  // their time has come
    almacen->anotarEnvio(kB, false, kAhora + 7);  // one not full, without the receipts
    EXPECT_EQ(paraB(kAhora + 8, 4), (Campos{"1", "2", "3", "4"}));
}

TEST_P(Contrato, ElRegistroDeNodosGuardaClavesYNombres) {
    EXPECT_FALSE(almacen->claveDe(kA));
    almacen->registrarNodo(kB, "Sur", "clave-b", kAhora);
    almacen->registrarNodo(kA, "Norte", "clave-a", kAhora);
    almacen->registrarNodo(kA, "", "clave-nueva", kAhora + 5);  // a new key keeps the name
    EXPECT_EQ(almacen->claveDe(kA), "clave-nueva");
    const std::vector<NodoRegistrado> nodos = almacen->nodos();
    ASSERT_EQ(nodos.size(), 2u);
    EXPECT_EQ(nodos[0].idSyA, kA);
    EXPECT_EQ(nodos[0].nombre, "Norte");
    EXPECT_EQ(nodos[0].alta, kAhora + 5);
    EXPECT_EQ(nodos[1].idSyA, kB);
    EXPECT_TRUE(almacen->darDeBaja(kA));
    EXPECT_FALSE(almacen->darDeBaja(kA));
    EXPECT_FALSE(almacen->claveDe(kA));
    EXPECT_EQ(abrir()->claveDe(kB), "clave-b");  // another connection sees it
}

// What two relays saw of a node adds up: the later times win whichever writes last, counts are
// added, the latest health and refusals are kept; the rows waiting count from their arrival.
TEST_P(Contrato, LoVistoDeCadaNodoSeSumaEntreRelevos) {
    almacen->registrarNodo(kA, "Norte", "k", kAhora);
    almacen->guardar(filaDe(kB, 1, kA, "x"), kAhora + 10);
    almacen->guardar(filaDe(kB, 2, kA, "y"), kAhora + 20);
    almacen->entregar(kA, 1, 0, kAhora + 30);
    ObservacionNodo reciente;
    reciente.ultimaPeticion = reciente.ultimoSetData = kAhora + 100;
    reciente.enviadas = reciente.enviadasDia = 3;
    reciente.dia = 45000;
    reciente.salud = SaludNodo{
        kAhora + 100, {4, 5, 1, ErrorReportado{13, 1700000000, "setData", "sin \"conexion\""}}};
    reciente.rechazos = {{kAhora + 90, "Origen ajeno"}};
    reciente.rechazosTotal = 1;
    ObservacionNodo anterior;
    anterior.ultimaPeticion = anterior.ultimoGetData = kAhora + 50;
    anterior.enviadas = anterior.enviadasDia = 2;
    anterior.dia = 45000;
    anterior.salud = SaludNodo{kAhora + 50, {9, 9, 9, std::nullopt}};
    anterior.rechazos = {{kAhora + 40, "Tabla no es un numero"}};
    anterior.rechazosTotal = 1;
    almacen->anotarSeguimiento({{kA, reciente}});
    abrir()->anotarSeguimiento({{kA, anterior}});  // another relay, writing late

    const std::vector<FigurasNodo> figuras = almacen->figurasDeNodos(kAhora + 200);
    ASSERT_EQ(figuras.size(), 1u);
    const FigurasNodo& f = figuras[0];
    EXPECT_EQ(f.nodo, kA);
    EXPECT_TRUE(f.registrado);
    EXPECT_EQ(f.ultimaPeticion, kAhora + 100);
    EXPECT_EQ(f.ultimoGetData, kAhora + 50);
    EXPECT_EQ(f.ultimoSetData, kAhora + 100);
    EXPECT_EQ(f.enviadasTotal, 5);
    EXPECT_EQ(f.rechazos, 2);
    ASSERT_TRUE(f.ultimoRechazo);
    EXPECT_EQ(f.ultimoRechazo->motivo, "Origen ajeno");
    ASSERT_TRUE(f.salud);
    EXPECT_EQ(f.salud->salud, reciente.salud->salud);
    EXPECT_EQ(f.pendientes, 2);
    EXPECT_EQ(f.pendienteMasAntigua, kAhora + 10);
    EXPECT_EQ(f.entregadasSinAcuse, 1);
    const std::vector<RechazoNodo> rechazos = almacen->rechazosDe(kA);
    ASSERT_EQ(rechazos.size(), 2u);
    EXPECT_EQ(rechazos[0].motivo, "Tabla no es un numero");  // the latest written first
}

TEST_P(Contrato, LaRetencionBorraLoAcusadoAntesDeSuFechaEnLotes) {
    for (long i = 1; i <= 5; ++i) almacen->guardar(filaDe(kA, i, kServidorCentral, "x"), kAhora);
    almacen->guardar(filaDe(kA, 6, kB, "sin acuse"), kAhora);
    almacen->guardar(filaDe(kA, 7, kServidorCentral, "reciente"), kAhora + 6 * kDia);
    const double antesDe = kAhora + kDia;
    EXPECT_EQ(almacen->retirarAcusadas(antesDe, 2), 2);
    EXPECT_EQ(almacen->retirarAcusadas(antesDe, 2), 2);
    EXPECT_EQ(almacen->retirarAcusadas(antesDe, 2), 1);
    EXPECT_EQ(almacen->retirarAcusadas(antesDe, 2), 0);
    EXPECT_EQ(paraB(kAhora), Campos{"sin acuse"});
    EXPECT_EQ(almacen->retirarAcusadas(kAhora + 7 * kDia, 100), 1);
}

TEST_P(Contrato, UnaTransaccionQueFallaNoDejaNada) {
    EXPECT_THROW(almacen->enTransaccion([&] {
        almacen->guardar(filaDe(kA, 1, kB, "a medias"), kAhora);
        almacen->anotarEnvio(kB, true, kAhora);
        throw std::runtime_error("falla a mitad");
    }),
                 std::runtime_error);
    almacen->enTransaccion([&] { almacen->guardar(filaDe(kA, 2, kB, "entera"), kAhora); });
    EXPECT_EQ(paraB(kAhora), Campos{"entera"});
    EXPECT_EQ(paraB(kAhora + 1), Campos{"entera"});  // no setData was noted
}

// At a thousand branches the relay issues thousands of ids a second: they pass 32 bits in days.
TEST_P(Contrato, LosIdsPasanDe32Bits) {
    almacen->guardar(filaDe(kA, 1, kB, "antes"), kAhora);
    saltarIds(5'000'000'000);
    almacen->guardar(filaDe(kA, 2, kB, "despues"), kAhora);
    const std::vector<FilaCentral> filas = almacen->entregar(kB, 50, 0, kAhora);
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[1].id, 5'000'000'000);
    EXPECT_EQ(almacen->acusar(kB, 5'000'000'000, kAhora), ResultadoAcuse::Acusado);
    EXPECT_EQ(almacen->acusar(kB, 5'000'000'001, kAhora), ResultadoAcuse::Ajeno);
    EXPECT_EQ(paraB(kAhora + 1), Campos{"antes"});
}

INSTANTIATE_TEST_SUITE_P(Almacenes, Contrato,
                         ::testing::Values(TipoAlmacen::Sqlite, TipoAlmacen::Postgres),
                         nombreDelAlmacen);
