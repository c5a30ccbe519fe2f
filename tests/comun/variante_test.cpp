#include "comun/variante.h"

#include <gtest/gtest.h>

#include "apoyo/numero_de_error.h"
#include "apoyo/regional_por_defecto.h"
#include "comun/error_numerado.h"
#include "comun/fechas.h"
#include "comun/regional.h"

namespace {
double serial(int y, int m, int d) {
    return *serialDeFecha({y, m, d});
}
}  // namespace

class VarianteTest : public RegionalPorDefecto {};

TEST_F(VarianteTest, TextoComoLoEscribeLaPlataforma) {
    struct Caso {
        Variante valor;
        const char* texto;
    } casos[] = {
        {Variante(), ""},
        {Variante(true), "True"},
        {Variante(false), "False"},
        {Variante(int16_t{-2}), "-2"},
        {Variante(45063), "45063"},
        {Variante(1250.5), "1250.5"},
        {Variante(0.1f), "0.1"},
        {Variante::moneda(12.50005), "12.5"},
        {Variante::fecha(serial(2023, 5, 17)), "17/05/2023"},
        {Variante("O'Higgins"), "O'Higgins"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.valor.texto(), c.texto) << c.valor;
    Regional::setSeparadorDecimal(',');
    EXPECT_EQ(Variante(1250.5).texto(), "1250,5");
}

TEST_F(VarianteTest, NullNoTieneTexto) {
    EXPECT_EQ(numeroDeError([] { Variante::nulo().texto(); }), errores::kUsoInvalidoDeNull);
    EXPECT_EQ(Variante::nulo().textoONulo(), "");
    EXPECT_EQ(numeroDeError([] { Variante::nulo().aDouble(); }), errores::kUsoInvalidoDeNull);
}

TEST_F(VarianteTest, IsNumericEIsDate) {
    struct Caso {
        Variante valor;
        bool numerico, fecha;
    } casos[] = {
        {Variante(" 12 "), true, false},       {Variante("1e3"), true, false},
        {Variante(""), false, false},          {Variante("abc"), false, false},
        {Variante::nulo(), false, false},      {Variante(), true, false},
        {Variante(true), true, false},         {Variante(3.5), true, false},
        {Variante("17/05/2023"), false, true}, {Variante("31/02/2020"), false, false},
        {Variante("0:20"), false, true},       {Variante::fecha(1), false, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.valor.esNumerico(), c.numerico) << c.valor;
        EXPECT_EQ(c.valor.esFecha(), c.fecha) << c.valor;
    }
}

TEST_F(VarianteTest, EnterosRedondeanAlParYAvisanDesbordamiento) {
    EXPECT_EQ(Variante(2.5).aEntero(), 2);
    EXPECT_EQ(Variante("3.5").aEntero(), 4);
    EXPECT_EQ(Variante(-0.5).aLargo(), 0);
    EXPECT_EQ(Variante(true).aEntero(), -1);
    EXPECT_EQ(Variante("32767").aEntero(), 32767);
    EXPECT_EQ(numeroDeError([] { Variante(32768).aEntero(); }), errores::kDesbordamiento);
    EXPECT_EQ(numeroDeError([] { Variante(3e9).aLargo(); }), errores::kDesbordamiento);
    EXPECT_EQ(numeroDeError([] { Variante("12a").aLargo(); }), errores::kTiposNoCoinciden);
}

TEST_F(VarianteTest, BooleanosComoCBool) {
    EXPECT_TRUE(Variante("True").aBooleano());
    EXPECT_FALSE(Variante(" false ").aBooleano());
    EXPECT_TRUE(Variante("-1").aBooleano());
    EXPECT_FALSE(Variante("0").aBooleano());
    EXPECT_TRUE(Variante(2).aBooleano());
    EXPECT_FALSE(Variante().aBooleano());
    EXPECT_EQ(numeroDeError([] { Variante("Si").aBooleano(); }), errores::kTiposNoCoinciden);
    EXPECT_EQ(numeroDeError([] { Variante("").aBooleano(); }), errores::kTiposNoCoinciden);
}

TEST_F(VarianteTest, FechasComoCDate) {
    EXPECT_EQ(Variante("17/05/2023").aFecha(), serial(2023, 5, 17));
    EXPECT_EQ(Variante(45063).aFecha(), serial(2023, 5, 17));
    EXPECT_EQ(numeroDeError([] { Variante("mañana").aFecha(); }), errores::kTiposNoCoinciden);
}

TEST_F(VarianteTest, MonedaGuardaCuatroDecimales) {
    EXPECT_DOUBLE_EQ(Variante::moneda(1.23456).numero(), 1.2346);
}
