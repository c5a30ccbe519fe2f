// The node's state as the cycle writes it: when it is written, and what a step that did not do
// its work leaves in it.
#include <gtest/gtest.h>

#include "ado/transaccion.h"
#include "nodo_prueba.h"

namespace {

class RegistroDeEstado : public NodoPrueba {
  protected:
    void SetUp() override {
        NodoPrueba::SetUp();
        base.ejecutar("CREATE TABLE ESCRITURAS (Paso LONG)");
        base.ejecutar(
            "CREATE TRIGGER contar_escrituras AFTER UPDATE ON ESTADO_SINCRONIZADOR BEGIN "
            "INSERT INTO ESCRITURAS (Paso) VALUES (1); END");
    }

    long escrituras() {
        return base.consultar("SELECT COUNT(*) AS n FROM ESCRITURAS")["n"].aLargo();
    }
    void ciclo() {
        for (int i = 0; i < 3; ++i) paso();
    }
};

// A server that keeps failing costs one write per change of a step's outcome, not one per step;
// the first success after it is written at once.
TEST_F(RegistroDeEstado, SoloUnCambioDeResultadoSeEscribeEnseguida) {
    for (int i = 0; i < 4; ++i) servidor.agregar({"HTTP/1.0 500 Internal Server Error\r\n\r\n"});
    for (int i = 0; i < 4; ++i) ciclo();
    EXPECT_EQ(escrituras(), 2);  // getData's first failure, the apply pass's first success
    EstadoSincronizacion escrito = leerEstadoSincronizacion(base);
    ASSERT_TRUE(escrito.ultimoError);
    EXPECT_EQ(escrito.ultimoError->numero, 500);
    EXPECT_FALSE(escrito.getData);

    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    paso();
    EXPECT_EQ(escrituras(), 3);
    escrito = leerEstadoSincronizacion(base);
    EXPECT_TRUE(escrito.getData);
    EXPECT_FALSE(escrito.pasoFallido);
}

// The point of sale holds the database while a record arrives: the record is not stored, and
// the getData step is recorded as failed with the database's error; the state itself waits for
// the lock only briefly and is written with the next step.
TEST_F(RegistroDeEstado, UnRegistroQueNoSePudoGuardarEsUnFalloDelPaso) {
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[" + registroRecibido("7", "12", "x") + "]"});
    nodo->gConexion().conexion().fijarEsperaOcupado(200);
    {
        Transaccion puntoDeVenta(base);
        paso();
    }
    const EstadoSincronizacion& enMemoria = nodo->registro().estado();
    ASSERT_TRUE(enMemoria.ultimoError);
    EXPECT_EQ(enMemoria.ultimoError->paso, PasoCiclo::getData);
    EXPECT_EQ(enMemoria.ultimoError->numero, 3218);
    EXPECT_EQ(enMemoria.ultimoError->descripcion.rfind("Registro recibido 1 (id 7) no guardado", 0),
              0u)
        << enMemoria.ultimoError->descripcion;
    EXPECT_FALSE(enMemoria.getData);
    EXPECT_EQ(escrituras(), 0);  // the database was held

    paso();  // setData: nothing to send, nothing to note
    paso();  // the apply pass: its success and the failure still unwritten
    EXPECT_EQ(escrituras(), 1);
    const EstadoSincronizacion escrito = leerEstadoSincronizacion(base);
    ASSERT_TRUE(escrito.ultimoError);
    EXPECT_EQ(escrito.ultimoError->numero, 3218);
}

}  // namespace
