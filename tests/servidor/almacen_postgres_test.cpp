// What only the PostgreSQL store promises, with several objects (connections) on one database at
// once: a hand-out in progress is skipped by the others, not waited for nor repeated; a row or a
// receipt that comes to two of them counts once; and the schema is made once, and refused when a
// newer relay made it.

#include "servidor/almacen_postgres.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "contrato_almacen.h"
#include "postgres_prueba.h"
#include "servidor/postgres.h"

namespace {

const std::string kA = "90012345600001";
const std::string kB = "90012345600002";
constexpr double kAhora = 1.7e9;

class AlmacenPostgresConcurrente : public ContratoAlmacen {
  protected:
    // `n` rows of A for B.
    void guardarParaB(long n) {
        almacen->enTransaccion([&] {
            for (long i = 1; i <= n; ++i)
                almacen->guardar(filaDe(kA, i, kB, std::to_string(i)), kAhora);
        });
    }
};

std::set<long> idsDe(const std::vector<FilaCentral>& filas) {
    std::set<long> ids;
    for (const FilaCentral& f : filas) ids.insert(f.id);
    return ids;
}

}  // namespace

TEST_P(AlmacenPostgresConcurrente, UnaEntregaEnCursoSeSaltaSinEsperarla) {
    guardarParaB(6);
    const std::unique_ptr<AlmacenCentral> otro = abrir();
    std::vector<FilaCentral> primera, segunda;
    almacen->enTransaccion([&] {
        primera = almacen->entregar(kB, 3, 0, kAhora);
        segunda = otro->entregar(kB, 3, 0, kAhora);  // while the first still holds its rows
    });
    ASSERT_EQ(primera.size(), 3u);
    ASSERT_EQ(segunda.size(), 3u);
    EXPECT_EQ(primera.back().id + 1, segunda.front().id);  // the next ones, oldest first
}

// Two relays take a node's records at once, each acknowledging what it took before it lets go
// (as the node's receipt would): every record is taken, and none twice.
TEST_P(AlmacenPostgresConcurrente, DosEntreganALaVezYNingunRegistroSaleDosVeces) {
    guardarParaB(400);
    std::vector<std::vector<FilaCentral>> tomadas(2);
    std::vector<std::thread> hilos;
    for (int h = 0; h < 2; ++h) {
        hilos.emplace_back([&, h, almacen = abrir()] {
            for (;;) {
                std::vector<FilaCentral> lote;
                almacen->enTransaccion([&] {
                    lote = almacen->entregar(kB, 7, 0, kAhora);
                    for (const FilaCentral& f : lote) almacen->acusar(kB, f.id, kAhora);
                });
                if (lote.empty()) return;
                tomadas[h].insert(tomadas[h].end(), lote.begin(), lote.end());
            }
        });
    }
    for (std::thread& h : hilos) h.join();
    EXPECT_EQ(tomadas[0].size() + tomadas[1].size(), 400u);
    std::set<long> todas = idsDe(tomadas[0]);
    todas.merge(idsDe(tomadas[1]));
    EXPECT_EQ(todas.size(), 400u);
    EXPECT_FALSE(tomadas[0].empty());
    EXPECT_FALSE(tomadas[1].empty());
}

// A node whose answer was lost sends its batch again, and a balancer may hand it to the other
// relay while the first is still storing it.
TEST_P(AlmacenPostgresConcurrente, ElMismoLoteEnDosRelevosSeGuardaYSeAcusaUnaVez) {
    guardarParaB(200);
    const std::vector<FilaCentral> paraB = almacen->entregar(kB, 200, 0, kAhora);
    std::vector<int> nuevas(2, 0);
    std::vector<std::thread> hilos;
    for (int h = 0; h < 2; ++h) {
        hilos.emplace_back([&, h, almacen = abrir()] {
            for (long i = 1; i <= 200; i += 10)
                almacen->enTransaccion([&] {
                    for (long j = i; j < i + 10; ++j) {
                        nuevas[h] += almacen->guardar(filaDe(kB, j, kA, std::to_string(j)), kAhora);
                        EXPECT_EQ(almacen->acusar(kB, paraB[j - 1].id, kAhora + h),
                                  ResultadoAcuse::Acusado);
                    }
                });
        });
    }
    for (std::thread& h : hilos) h.join();
    EXPECT_EQ(nuevas[0] + nuevas[1], 200);
    EXPECT_EQ(almacen->entregar(kA, 500, 0, kAhora).size(), 200u);
    EXPECT_TRUE(almacen->entregar(kB, 500, 0, kAhora).empty());
}

TEST_P(AlmacenPostgresConcurrente, DosRelevosQueArrancanALaVezHacenElEsquemaUnaVez) {
    const std::string base = ServidorPostgres::baseNueva();
    std::vector<std::thread> hilos;
    std::vector<std::string> errores(4);
    for (std::size_t h = 0; h < errores.size(); ++h)
        hilos.emplace_back([&, h] {
            try {
                AlmacenPostgres almacen(base);
            } catch (const std::exception& e) {
                errores[h] = e.what();
            }
        });
    for (std::thread& h : hilos) h.join();
    EXPECT_EQ(errores, std::vector<std::string>(4));
    AlmacenPostgres almacen(base);
    almacen.guardar(filaDe(kA, 1, kB, "x"), kAhora);
    ConexionPg conexion(base);
    EXPECT_EQ(conexion.ejecutar("SELECT COUNT(*) FROM ESQUEMA_CENTRAL").valor(0, 0), "1");
    conexion.ejecutarTexto("UPDATE ESQUEMA_CENTRAL SET Version = 2");
    try {
        AlmacenPostgres anterior(base);
        FAIL() << "un servidor-central anterior abrio un almacen posterior";
    } catch (const ErrorPostgres& e) {
        EXPECT_NE(std::string(e.what()).find("actualice servidor-central"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(conexion.ejecutar("SELECT COUNT(*) FROM FILAS").valor(0, 0), "1");
}

INSTANTIATE_TEST_SUITE_P(Almacenes, AlmacenPostgresConcurrente,
                         ::testing::Values(TipoAlmacen::Postgres), nombreDelAlmacen);
