#include "db/grupo_de_escritura.h"

#include <gtest/gtest.h>

#include "apoyo/base_temporal.h"
#include "apoyo/cronometro_manual.h"

using namespace std::chrono_literals;

namespace {

// Groups of writes on a clock that moves only when told or waited on: how long each group waits
// before it begins, and when it is due.
class GrupoDeEscrituraTest : public BaseTemporal {
  protected:
    // Opens a group, does `unidades` units of `cada` each, commits it; how long it waited first.
    Cronometro::Duracion grupo(int unidades, Cronometro::Duracion cada, bool* debido = nullptr) {
        GrupoDeEscritura g(base, anterior, reloj);
        const Cronometro::Instante antes = reloj.ahora();
        g.abrir();
        const Cronometro::Duracion espera = reloj.ahora() - antes;
        bool due = false;
        for (int i = 0; i < unidades; ++i) {
            base.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('x', 'y')");
            reloj.avanzar(cada);
            due = g.unidadHecha();
        }
        if (debido) *debido = due;
        g.confirmar();
        return espera;
    }

    CronometroManual reloj;
    GrupoDeEscritura::Anterior anterior;
};

// Writes close together make one run, without pauses between them; once the run has held the
// lock kRetencion, the group is due and the next one waits until the lock has been free kPausa.
TEST_F(GrupoDeEscrituraTest, LosGruposSeguidosSonUnaRafagaYTrasEllaElCerrojoQuedaLibre) {
    bool debido = false;
    EXPECT_EQ(grupo(2, 10ms, &debido), 0ms);  // a run begins: 20 ms
    EXPECT_FALSE(debido);
    reloj.avanzar(5ms);                       // the network, say
    EXPECT_EQ(grupo(1, 10ms, &debido), 0ms);  // goes on with the run: 35 ms
    EXPECT_FALSE(debido);
    reloj.avanzar(5ms);
    EXPECT_EQ(grupo(1, 10ms, &debido), 0ms);  // 50 ms: the run is due
    EXPECT_TRUE(debido);
    reloj.avanzar(5ms);
    EXPECT_EQ(grupo(1, 1ms), GrupoDeEscritura::kPausa - 5ms);  // the lock stays free kPausa
    reloj.avanzar(GrupoDeEscritura::kPausa);  // free long enough: a new run, no wait
    EXPECT_EQ(grupo(1, 1ms), 0ms);
}

// A group alone is due after kRetencion, or once it holds kUnidadesMaximas units.
TEST_F(GrupoDeEscrituraTest, UnGrupoVenceConSuRafagaOConSusUnidades) {
    bool debido = false;
    grupo(5, GrupoDeEscritura::kRetencion / 5, &debido);
    EXPECT_TRUE(debido);
    reloj.avanzar(1s);
    grupo(GrupoDeEscritura::kUnidadesMaximas, 0ms, &debido);
    EXPECT_TRUE(debido);
}

}  // namespace
