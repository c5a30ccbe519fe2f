#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "ado/transaccion.h"
#include "apoyo/cola_entrante.h"
#include "apoyo/filas_de_texto.h"
#include "comun/interfaz.h"

// A process killed at any moment of a pass loses nothing and applies nothing twice.
class AplicarCaida : public ColaEntrante {
  protected:
    static constexpr int kFilas = 300;

    void SetUp() override {
        ColaEntrante::SetUp();
        Transaccion transaccion(base);
        for (int i = 1; i <= kFilas; ++i)
            encolar(i, 2, i % 10 == 0 ? 12 : 8, "A",
                    {Variante("0"), Variante("m" + std::to_string(i)), Variante("Papa")});
        transaccion.confirmar();
    }

    // A pass in a child process, killed after `espera`; whether the child finished first.
    bool pasadaInterrumpida(std::chrono::milliseconds espera) {
        const pid_t hijo = fork();
        if (hijo == 0) {
            InterfazMuda muda;
            DAO_Conexion propio(muda);
            propio.setDataFile(rutaBase());
            propio.conectar();
            propio.aplicarComunicacion();
            _exit(0);
        }
        std::this_thread::sleep_for(espera);
        kill(hijo, SIGKILL);
        int estado = 0;
        waitpid(hijo, &estado, 0);
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }

    int pendientes() {
        return static_cast<int>(
            base.consultar("SELECT * FROM COMUNICACIONES WHERE Funcion <> 'X'").RecordCount());
    }
};

TEST_F(AplicarCaida, CadaFilaSeAplicaUnaSolaVezAunqueElProcesoMuera) {
    std::mt19937 azar(20261212);
    std::uniform_int_distribution<int> milisegundos(5, 120);
    int interrupciones = 0;
    while (pendientes() > 0 && interrupciones < 60) {
        if (!pasadaInterrumpida(std::chrono::milliseconds(milisegundos(azar)))) ++interrupciones;
    }
    dao.aplicarComunicacion();  // whatever is left
    EXPECT_GT(interrupciones, 0);
    EXPECT_EQ(pendientes(), 0);
    EXPECT_EQ(
        consultarFilas(base, "SELECT COUNT(*), COUNT(DISTINCT Codigo) FROM MovInv"),
        (Filas{{std::to_string(kFilas - kFilas / 10), std::to_string(kFilas - kFilas / 10)}}));
    EXPECT_EQ(consultarFilas(base, "SELECT COUNT(*), COUNT(DISTINCT IdDocumento) FROM Terceros"),
              (Filas{{std::to_string(kFilas / 10), std::to_string(kFilas / 10)}}));
}
