// What the relay gives a client at most: connections at once (in total and per address), time
// to send its request, and rows per request.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "servidor_en_prueba.h"

using namespace std::chrono_literals;

namespace {

class LimitesDelCentral : public ServidorEnPrueba {
  protected:
    void SetUp() override {
        ServidorEnPrueba::SetUp();
        reiniciar(abierto());
    }
    void TearDown() override {
        for (const int c : abiertas_) close(c);
        ServidorEnPrueba::TearDown();
    }

    void limitar(int total, int porDireccion, std::chrono::milliseconds cabeceras = 10s,
                 std::chrono::milliseconds desalojo = 10s) {
        LimitesConexion limites;
        limites.total = total;
        limites.porDireccion = porDireccion;
        limites.esperaCabeceras = cabeceras;
        limites.desalojo = desalojo;
        servidor->fijarLimites(limites);
    }
    // `n` connections that send nothing, once the relay has taken what it takes of them.
    std::vector<int> ociosas(int n) {
        for (int i = 0; i < n; ++i) abiertas_.push_back(conectarSinEnviar(servidor->puerto()));
        esperar(100ms);
        return {abiertas_.end() - n, abiertas_.end()};
    }
    static void esperar(std::chrono::milliseconds tiempo) {
        QEventLoop bucle;
        QTimer::singleShot(tiempo, &bucle, &QEventLoop::quit);
        bucle.exec();
    }

  private:
    std::vector<int> abiertas_;
};

}  // namespace

TEST_F(LimitesDelCentral, PasadoElLimitePorDireccionLasConexionesSeCierranEnSeguida) {
    limitar(64, 2);
    const std::vector<int> c = ociosas(3);
    EXPECT_EQ(servidor->conexiones(), 2);
    EXPECT_FALSE(cerradaPorElServidor(c[0]));
    EXPECT_FALSE(cerradaPorElServidor(c[1]));
    EXPECT_TRUE(cerradaPorElServidor(c[2]));
    EXPECT_EQ(bitacora,
              (std::vector<std::string>{"conexiones de 127.0.0.1 cerradas: ya tiene 2 abiertas"}));
}

// The ones beyond the total wait in the system's queue, not in the relay's memory, and are
// served as soon as a connection ends.
TEST_F(LimitesDelCentral, PasadoElTotalLasConexionesEsperanYSeAtiendenAlLiberarseUna) {
    limitar(2, 10);
    const std::vector<int> c = ociosas(2);
    EXPECT_EQ(servidor->conexiones(), 2);
    QTimer::singleShot(200ms, [&c] { shutdown(c[0], SHUT_RDWR); });
    const Intercambio i = intercambiar(peticionNodo("servicio/getData", kNodoB));
    EXPECT_EQ(codigoDe(i), 200);
    EXPECT_FALSE(cerradaPorElServidor(c[1]));
}

// Idle connections cannot keep the rest out: while others wait, the oldest one that has not sent
// its request in its time is closed to make room.
TEST_F(LimitesDelCentral, LlenoSeCierraLaConexionOciosaMasAntiguaParaDarLugar) {
    limitar(2, 10, 10s, 100ms);
    const std::vector<int> c = ociosas(2);
    const Intercambio i = intercambiar(peticionNodo("servicio/getData", kNodoB));
    EXPECT_EQ(codigoDe(i), 200);
    EXPECT_TRUE(cerradaPorElServidor(c[0]));
    EXPECT_FALSE(cerradaPorElServidor(c[1]));
    EXPECT_EQ(bitacora, (std::vector<std::string>{
                            "servidor lleno: se cierran las conexiones que no envian su peticion",
                            "getData " + kNodoB + ": 0 registros"}));
}

// A flood of idle connections waiting in the system's queue costs no full wait per round of
// slots: once the first idle one has been closed, those taken from the queue without having
// sent anything are closed a twentieth of that wait after. Ten rounds of 1 s would take 11 s;
// here the request behind twenty idle connections is served in about 1.5.
TEST_F(LimitesDelCentral, LasOciosasDeLaColaSeCierranAntesMientrasSeHaceLugar) {
    limitar(2, 100, 30s, 1s);
    ociosas(2);
    const std::vector<int> enCola = ociosas(20);
    const Intercambio i = intercambiar(peticionNodo("servicio/getData", kNodoB), 6s);
    EXPECT_EQ(codigoDe(i), 200);
    EXPECT_GE(std::count_if(enCola.begin(), enCola.end(), cerradaPorElServidor), 19);
}

TEST_F(LimitesDelCentral, QuienNoTerminaSusCabecerasATiempoSeQuedaSinConexion) {
    limitar(64, 8, 50ms);
    const Intercambio i = intercambiar("POST /sincronizador/ HTTP/1.0\r\nHost: x\r\n", 5s);
    EXPECT_TRUE(i.cerrada);
    EXPECT_EQ(i.bytes, "");
    EXPECT_EQ(bitacora.back(), "conexion cerrada: sin cabeceras completas");
}

TEST_F(LimitesDelCentral, UnaPeticionLlevaComoMucho51Filas) {
    std::vector<std::string> filas;
    for (int i = 1; i <= 51; ++i) filas.push_back(filaJson(i, "2", "12", kNodoA, kNodoB));
    EXPECT_EQ(enviar(kNodoA, filas).size(), 51u);
    filas.push_back(filaJson(52, "2", "12", kNodoA, kNodoB));
    const Intercambio i = enviarFilas(kNodoA, filas);
    EXPECT_EQ(codigoDe(i), 413);
    EXPECT_EQ(cuerpoDe(i), "Demasiadas filas en una peticion: 52, el maximo es 51");
}
