#include <gtest/gtest.h>

#include <QSignalSpy>

#include "apoyo/cronometro_manual.h"
#include "apoyo/filas_de_texto.h"
#include "nodo_prueba.h"

namespace {

class Ciclo : public NodoPrueba {
  protected:
    // One outbound row waiting to be sent; returns its ID.
    std::string encolarFila() {
        base.ejecutar(
            "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion) "
            "VALUES (2, 7, ?, '000000000000000', 'A')",
            {Variante(kNodo)});
        return consultarFilas(base, "SELECT ID FROM COMUNICACIONES")[0][0];
    }

    void servidorQueConfirma(const std::string& id) {
        servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
        servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[{\"valor\":\"" + id + "\"}]"});
    }

    bool peticionEs(std::size_t i, const std::string& servicio) {
        return servidor.peticiones().at(i).find("\r\n\r\nr=" + servicio + "&") != std::string::npos;
    }
};

TEST_F(Ciclo, PideEnviaYAplicaEnEseOrdenYPurgaLoConfirmado) {
    servidorQueConfirma(encolarFila());
    QSignalSpy completados(&nodo->ciclo(), &CicloSincronizacion::cicloCompletado);
    for (int i = 0; i < 3; ++i) paso();
    EXPECT_EQ(pasos, (std::vector<int>{0, 1, 2}));
    ASSERT_EQ(servidor.peticiones().size(), 2u);
    EXPECT_TRUE(peticionEs(0, "servicio/getData"));
    EXPECT_TRUE(peticionEs(1, "servicio/setData"));
    EXPECT_EQ(completados.count(), 1);
    EXPECT_EQ(filasEnCola(), 0);  // confirmed, then purged by the apply step
    EXPECT_EQ(nodo->ciclo().pasoSiguiente(), PasoCiclo::getData);
}

// The apply step says what it did, in the words of the status line.
TEST_F(Ciclo, ElPasoDeAplicacionDiceLoQueHizo) {
    base.ejecutar(
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Intentos Sincronizador', '1')");
    base.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Minutos Sincronizador', '0')");
    const auto recibida = [&](int tabla, const std::vector<std::string>& campos) {
        std::vector<Variante> valores{Variante(tabla), Variante(kNodo)};
        for (const std::string& c : campos) valores.emplace_back(c);
        base.ejecutar(
            "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Campo1, "
            "Campo2, Campo3, Campo4) VALUES (2, ?, '90012345600002', ?, 'A', ?, ?, ?, ?)",
            valores, UsoParametros::Literal);
    };
    recibida(24, {"1", "Caja", "", ""});
    recibida(24, {"2", "Banco", "", ""});
    recibida(16, {"", "", "Papa", "Remision"});  // a movement without its date: set aside
    nodo->ciclo().irAlPaso(PasoCiclo::aplicacion);
    paso();
    EXPECT_EQ(interfaz.lineasConsola.back(),
              "Aplicadas: 2 · Apartadas en esta pasada: 1 · Por aplicar: 0");
    nodo->ciclo().irAlPaso(PasoCiclo::aplicacion);
    paso();  // nothing is left
    EXPECT_EQ(interfaz.lineasConsola, std::vector<std::string>{"Nada por aplicar"});
}

// An apply pass that takes several slices is the next step until it ends: nothing is fetched or
// sent between its slices, and the cycle is complete (and the queue purged) at its end.
TEST_F(Ciclo, UnaPasadaEnVariasRebanadasEsElPasoSiguienteHastaTerminar) {
    CronometroManual reloj;
    DAO_Conexion& dao = nodo->gConexion();
    dao.setCronometro(reloj);
    dao.alAvanzarPasada = [&](long, long, bool alConfirmar) {
        if (!alConfirmar) reloj.avanzar(std::chrono::milliseconds(600));  // a slice per row
    };
    for (const char* concepto : {"Caja", "Banco", "Bonos"})
        base.ejecutar(
            "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
            "Campo2) VALUES (2, 24, '90012345600002', ?, 'A', TRUE, ?)",
            {Variante(kNodo), Variante(concepto)});
    QSignalSpy rebanadas(&nodo->ciclo(), &CicloSincronizacion::rebanadaAplicada);
    QSignalSpy completados(&nodo->ciclo(), &CicloSincronizacion::cicloCompletado);
    nodo->ciclo().irAlPaso(PasoCiclo::aplicacion);
    for (int i = 0; i < 3; ++i) paso();
    EXPECT_EQ(pasos, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(servidor.conexiones(), 0);
    EXPECT_EQ(rebanadas.count(), 2);
    EXPECT_EQ(completados.count(), 1);
    EXPECT_EQ(nodo->ciclo().pasoSiguiente(), PasoCiclo::getData);
    EXPECT_EQ(consultarFilas(base, "SELECT Concepto FROM ConGen ORDER BY IdConcepto"),
              (Filas{{"Caja"}, {"Banco"}, {"Bonos"}}));
    EXPECT_EQ(filasEnCola(), 0);  // applied rows whose receipts went: purged at the end
}

TEST_F(Ciclo, ElRelojRecorreElCicloSolo) {
    servidorQueConfirma(encolarFila());
    QSignalSpy completados(&nodo->ciclo(), &CicloSincronizacion::cicloCompletado);
    nodo->ciclo().timerOps().start();
    ASSERT_TRUE(completados.wait(30000));
    nodo->ciclo().timerOps().stop();
    EXPECT_EQ(pasos, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(filasEnCola(), 0);
}

TEST_F(Ciclo, UnErrorDeLaBaseEnCualquierPasoSeInformaYElCicloSigue) {
    base.ejecutar("DELETE FROM XX0100");  // the node identifier can no longer be read
    QSignalSpy completados(&nodo->ciclo(), &CicloSincronizacion::cicloCompletado);
    for (int paso = 0; paso < 3; ++paso) {
        SCOPED_TRACE(paso);
        tick();
        ASSERT_FALSE(interfaz.lineasConsola.empty());
        for (const std::string& linea : interfaz.lineasConsola) {
            if (linea != "Peticion HTTP: \r\n--") {
                EXPECT_EQ(linea.rfind("Error 3021: ", 0), 0u) << linea;
            }
        }
        EXPECT_EQ(bandeja->llamadas.back().registro.icono, IconoBandeja::pctError);
        EXPECT_EQ(bandeja->llamadas.back().registro.tooltip,
                  interfaz.lineasConsola.back().substr(0, clsSystray::kLargoTooltip));
    }
    EXPECT_EQ(pasos, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(completados.count(), 1);
    EXPECT_EQ(servidor.conexiones(), 0);

    base.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '900123456')");
    base.ejecutar(
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Codigo Sucursales y Agencias', "
        "'00001')");
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    paso();  // once the settings are back, the next cycle talks to the server again
    EXPECT_EQ(servidor.peticiones().size(), 1u);
}

}  // namespace
