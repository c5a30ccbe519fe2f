#include <gtest/gtest.h>

#include "apoyo/cola_entrante.h"
#include "apoyo/filas_de_texto.h"
#include "comun/fechas.h"
#include "comun/reloj.h"

class AplicarMovimientos : public ColaEntrante {
  protected:
    void SetUp() override {
        ColaEntrante::SetUp();
        base.ejecutar("INSERT INTO Insumos (Codigo, Nombre, Costo) VALUES ('101', 'Papa', 1)");
        Reloj::fijar(*serialDeFecha({2024, 3, 5, 14, 5, 33}));
    }
    // A movement of `nombre` with concept, time, quantity, cost and document number.
    void movimiento(long id, const char* nombre, const char* concepto, const char* cantidad,
                    const char* costo = "1000", const char* hora = "09:30:00",
                    const char* numero = "R-1") {
        std::vector<Variante> c(18, Variante(""));
        c[2] = Variante(nombre), c[3] = Variante(concepto), c[5] = Variante(hora),
        c[6] = Variante("05/03/2024");
        c[7] = Variante(cantidad), c[8] = Variante("traslado"), c[11] = Variante(costo),
        c[17] = Variante(numero);
        encolar(id, 2, 16, "A", c);
    }
    Filas guardados() {
        return consultarFilas(
            base, "SELECT Codigo, Concepto, Cantidad, Hora, Fecha, SyA, Confirmado FROM MovInvHoy");
    }
    std::string costo() { return consultarFilas(base, "SELECT Costo FROM Insumos")[0][0]; }
};

TEST_F(AplicarMovimientos, UnaRemisionSeRecibeConSuCosto) {
    movimiento(1, "Papa", "Remision", "-5");
    dao.aplicarComunicacion();
    EXPECT_EQ(
        guardados(),
        (Filas{{"101", "Recibo", "5", "09:30:00", "05/03/2024", "000001234500002", "False"}}));
    EXPECT_EQ(costo(), "200");
}

TEST_F(AplicarMovimientos, CualquierOtroConceptoEsUnaRemisionNegativa) {
    movimiento(1, "Papa", "Recibo", "5", "1000", "");
    dao.aplicarComunicacion();
    EXPECT_EQ(
        guardados(),
        (Filas{{"101", "Remision", "-5", "14:05:33", "05/03/2024", "000001234500002", "False"}}));
    EXPECT_EQ(costo(), "-200");
}

TEST_F(AplicarMovimientos, UnMovimientoSeGuardaUnaSolaVez) {
    movimiento(1, "Papa", "Remision", "5");
    dao.aplicarComunicacion();
    movimiento(2, "Papa", "Remision", "5");
    dao.aplicarComunicacion();
    base.ejecutar(
        "INSERT INTO MovInv (Nombre, NumeroRR, SyA, Fecha) VALUES ('Papa', 'R-2', "
        "'000001234500002', "
        "#2024/03/05#)");
    movimiento(3, "Papa", "Remision", "5", "1000", "09:30:00", "R-2");  // already in the history
    dao.aplicarComunicacion();
    EXPECT_EQ(guardados().size(), 1u);
    EXPECT_EQ(funcionDe(2), "X");
    EXPECT_EQ(funcionDe(3), "X");
}

TEST_F(AplicarMovimientos, InsumoDesconocidoNoGuardaNada) {
    movimiento(1, "Yuca", "Remision", "5");
    dao.aplicarComunicacion();
    EXPECT_TRUE(guardados().empty());
    EXPECT_EQ(funcionDe(1), "X");
}

// A movement without quantity or without cost is stored and marked, and the cost stays.
TEST_F(AplicarMovimientos, SinCantidadOSinCostoElCostoNoCambia) {
    movimiento(1, "Papa", "Remision", "0");
    movimiento(2, "Papa", "Remision", "4", "", "09:30:00", "R-2");
    dao.aplicarComunicacion();
    EXPECT_EQ(guardados().size(), 2u);
    EXPECT_EQ(funcionDe(1), "X");
    EXPECT_EQ(funcionDe(2), "X");
    EXPECT_EQ(costo(), "1");
}

TEST_F(AplicarMovimientos, UnaCantidadQueNoEsNumeroDetieneLaPasadaSinGuardar) {
    movimiento(1, "Papa", "Remision", "cinco");
    EXPECT_NE(numeroDeError([&] { dao.aplicarComunicacion(); }), 0);
    EXPECT_TRUE(guardados().empty());
    EXPECT_EQ(funcionDe(1), "A");
}
