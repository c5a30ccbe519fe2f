// Relays on one PostgreSQL: two relays, each serving on two threads, take a client's batches at
// once (each batch sent to both, as a node whose answer was lost may resend it through a
// balancer) and hand every row to its branch once; and a request that waits on the database
// holds one thread, not the others.

#include <gtest/gtest.h>

#include <set>

#include "apoyo/regional_por_defecto.h"
#include "json/analizador.h"
#include "postgres_prueba.h"
#include "servidor/almacen_postgres.h"
#include "servidor_en_prueba.h"

namespace {

const std::vector<std::string> kNodos = {kNodoA, kNodoB, kNodoC, "90012345600004"};

// A relay over the database: `hilos` connections, each with its service.
struct Relevo {
    Relevo(const std::string& base, int hilos) {
        for (int i = 0; i < hilos; ++i) {
            almacenes.push_back(std::make_unique<AlmacenPostgres>(base));
            servicios.push_back(std::make_unique<ServicioCentral>(*almacenes.back(), abierto()));
            punteros.push_back(servicios.back().get());
        }
        servidor = std::make_unique<ServidorCentral>(punteros);
        EXPECT_TRUE(servidor->escuchar(QHostAddress::LocalHost, 0));
    }
    quint16 puerto() const { return servidor->puerto(); }

    std::vector<std::unique_ptr<AlmacenPostgres>> almacenes;
    std::vector<std::unique_ptr<ServicioCentral>> servicios;
    std::vector<ServicioCentral*> punteros;
    std::unique_ptr<ServidorCentral> servidor;
};

class RelevosEnPostgres : public RegionalPorDefecto {
  protected:
    void SetUp() override {
        RegionalPorDefecto::SetUp();
        asegurarAplicacion();
    }
    std::string base = ServidorPostgres::baseNueva();
};

// The records of a getData answer, by member.
std::vector<std::map<std::string, std::string>> registros(const Intercambio& i) {
    std::vector<std::map<std::string, std::string>> lista;
    const AnalisisJson json = analizar(datoDe(i));
    if (!json.correcto()) return lista;
    for (const ValorJson& r : json.valor->coleccion()) {
        std::map<std::string, std::string> campos;
        for (const auto& m : r.diccionario().miembros())
            campos[m.clave] = m.valor.escalar().texto();
        lista.push_back(campos);
    }
    return lista;
}

}  // namespace

TEST_F(RelevosEnPostgres, DosRelevosALaVezEntreganCadaFilaUnaVez) {
    Relevo uno(base, 2), dos(base, 2);
    // Each node's batch of 30 rows for its sisters, sent to both relays at once.
    std::vector<std::pair<quint16, std::string>> envios;
    for (std::size_t n = 0; n < kNodos.size(); ++n) {
        std::vector<std::string> filas;
        for (int i = 1; i <= 30; ++i)
            filas.push_back(filaJson(i, "2", "12", kNodos[n], kNodos[(n + i % 3 + 1) % 4],
                                     {kNodos[n] + "-" + std::to_string(i)}));
        std::string dato;
        for (const std::string& f : filas) dato += (dato.empty() ? "[" : ",") + f;
        const std::string peticion = peticionNodo("servicio/setData", kNodos[n], dato + "]");
        envios.push_back({uno.puerto(), peticion});
        envios.push_back({dos.puerto(), peticion});
    }
    for (const Intercambio& i : intercambiarALaVez(envios)) EXPECT_EQ(codigoDe(i), 200) << i.bytes;

    // Every node fetches from both relays at once, acknowledges what it got through the other
    // relay, and fetches again, until nothing comes. A record may come in both answers (the
    // second getData came after the first was answered, with no setData between: for the
    // relay, the node did not keep it), but always under the one id it was stored with.
    std::map<std::string, std::set<std::string>> llegadas;
    for (int ronda = 0; ronda < 5; ++ronda) {
        std::vector<std::pair<quint16, std::string>> pedidos;
        for (const std::string& nodo : kNodos) {
            pedidos.push_back({uno.puerto(), peticionNodo("servicio/getData", nodo)});
            pedidos.push_back({dos.puerto(), peticionNodo("servicio/getData", nodo)});
        }
        const std::vector<Intercambio> respuestas = intercambiarALaVez(pedidos);
        std::vector<std::pair<quint16, std::string>> acuses;
        for (std::size_t k = 0; k < respuestas.size(); ++k) {
            const std::string& nodo = kNodos[k / 2];
            std::string dato;
            long id = 1000 * (ronda + 1) + static_cast<long>(k) * 100;
            for (const auto& r : registros(respuestas[k])) {
                EXPECT_EQ(r.at("Destino"), nodo);
                llegadas[r.at("Campo1")].insert(r.at("id"));
                dato += (dato.empty() ? "[" : ",") + acuseJson(++id, nodo, r.at("id"));
            }
            if (!dato.empty())
                acuses.push_back({k % 2 ? uno.puerto() : dos.puerto(),
                                  peticionNodo("servicio/setData", nodo, dato + "]")});
        }
        if (acuses.empty()) break;
        for (const Intercambio& i : intercambiarALaVez(acuses)) EXPECT_EQ(codigoDe(i), 200);
    }
    EXPECT_EQ(llegadas.size(), 120u);
    for (const auto& [fila, ids] : llegadas) EXPECT_EQ(ids.size(), 1u) << fila;
}

TEST_F(RelevosEnPostgres, UnaPeticionQueEsperaNoDetieneALasDemas) {
    Relevo relevo(base, 2);
    const std::string fila = filaJson(7, "2", "12", kNodoA, kNodoB, {"x"});
    FilaCentral igual;  // the same row, as the relay reads it
    igual.remitente = igual.origen = kNodoA;
    igual.idRemitente = 7;
    igual.servicio = "2";
    igual.tabla = "12";
    igual.destino = kNodoB;
    igual.funcion = "A";
    igual.campos[0] = "x";
    AlmacenPostgres otro(base);
    std::future<Intercambio> lento;
    otro.enTransaccion([&] {
        otro.guardar(igual, 1.7e9);  // A's row, not yet committed: A's setData waits for it
        lento = empezarIntercambio(relevo.puerto(),
                                   peticionNodo("servicio/setData", kNodoA, "[" + fila + "]"));
        std::future<Intercambio> rapido =
            empezarIntercambio(relevo.puerto(), peticionNodo("servicio/getData", kNodoC));
        girarHasta(
            [&] { return rapido.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        EXPECT_EQ(codigoDe(rapido.get()), 200);
        EXPECT_NE(lento.wait_for(std::chrono::milliseconds(100)), std::future_status::ready);
    });
    girarHasta(
        [&] { return lento.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    const Intercambio i = lento.get();
    EXPECT_EQ(codigoDe(i), 200) << i.bytes;
    EXPECT_EQ(datoDe(i), "[{\"valor\":\"7\"}]");  // stored once, by the test: confirmed
}
