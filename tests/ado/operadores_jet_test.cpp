// Jet's division (/), integer division (\), power (^) and Mod run against a real database: their
// values as Jet computes them, their precedence among the other operators and &, and their errors.
#include "ado/operadores_jet.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ado/errores_ado.h"
#include "apoyo/expresion_jet.h"
#include "apoyo/filas_de_texto.h"
#include "apoyo/numero_de_error.h"

namespace {

class OperadoresJet : public ExpresionJet {};

using Casos = std::vector<std::pair<std::string, std::string>>;

// / gives a fraction even between whole numbers; \ and Mod round their operands half to even,
// then divide whole (the quotient cut toward zero, the remainder with the dividend's sign); ^ is
// a power, evaluated left to right.
TEST_F(OperadoresJet, ValoresComoJetLosCalcula) {
    const Casos casos = {
        {"7 \\ 2", "3"},     {"100.9 \\ 6.6", "14"}, {"6.5 \\ 1", "6"},      {"7.5 \\ 1", "8"},
        {"-7 \\ 2", "-3"},   {"'7' \\ 2", "3"},      {"7 Mod 3", "1"},       {"22.52 mod 4", "3"},
        {"19 MOD 6.7", "5"}, {"-7 Mod 3", "-1"},     {"7 Mod -3", "1"},      {"Vr Mod 4", "3"},
        {"2 ^ 3", "8"},      {"3 ^ 3 ^ 3", "19683"}, {"(-5) ^ 3", "-125"},   {"4 ^ -2", "0.0625"},
        {"Vr ^ 2", "49"},    {"Null \\ 2", "NULL"},  {"7 Mod Null", "NULL"}, {"Null ^ 2", "NULL"},
        {"7 / 2", "3.5"},    {"6 / 3", "2"},         {"-7 / 2", "-3.5"},     {"'7' / 2", "3.5"},
        {"Vr / 4", "1.75"},  {"Null / 2", "NULL"},
    };
    for (const auto& [expresion, esperado] : casos)
        EXPECT_EQ(valor(expresion), esperado) << expresion;
}

// ^ binds tighter than a sign, the sign tighter than * and /, then \, then Mod, then + and -,
// then &; inside parentheses, calls and conditions as well.
TEST_F(OperadoresJet, PrecedenciaComoJet) {
    const Casos casos = {
        {"-2 ^ 2", "-4"},
        {"10 - 2 ^ 2 * 2", "2"},
        {"2 ^ 2 \\ 3", "1"},
        {"2 * 7 \\ 2", "7"},
        {"2 * 7 / 4", "3.5"},
        {"7 / 4 * 2", "3.5"},
        {"8 \\ 6 / 2", "2"},
        {"1 + 1 / 4", "1.25"},
        {"'a' & 1 / 4", "a0.25"},
        {"7 \\ 2 * 3", "1"},
        {"7 Mod 3 \\ 2", "0"},
        {"1 + 7 Mod 3", "2"},
        {"7 Mod 3 + 1", "2"},
        {"17 Mod 7 Mod 2", "1"},
        {"'a' & 7 \\ 2", "a3"},
        {"'a' & 2 ^ 3", "a8"},
        {"'a' & 7 Mod 3", "a1"},
        {"7 Mod 3 & 'a' & -2 ^ 2", "1a-4"},
        {"CSTR((Vr + 2) \\ 3)", "3"},
        {"IIF(Vr Mod 2 = 1, 'impar', 'par')", "impar"},
    };
    for (const auto& [expresion, esperado] : casos)
        EXPECT_EQ(valor(expresion), esperado) << expresion;
    EXPECT_EQ(consultarFilas(base, "SELECT NOMBRE FROM XX0100 WHERE Vr Mod 2 = 1 AND 2 ^ 3 = 8"),
              (Filas{{"Regimen"}}));
    base.ejecutar("UPDATE XX0100 SET Vr = Vr \\ 2 + 2 ^ 2");
    EXPECT_EQ(valor("Vr"), "7");
}

TEST_F(OperadoresJet, ErroresComoJet) {
    const std::vector<std::pair<std::string, long>> casos = {
        {"7 \\ 0", 11},
        {"7 / 0", 11},
        {"0 / 0", 6},
        {"7 Mod 0.4", 11},  // the divisor rounds to 0
        {"(-8) ^ 0.5", 5},
        {"0 ^ -1", 5},
        {"10 ^ 400", 6},
        {"2147483648 \\ 1", 6},
        {"'abc' Mod 2", 13},
        {"7 Mod", errores_ado::kSintaxis},
        {"7 /", errores_ado::kSintaxis},
        {"Mod 2", errores_ado::kSintaxis},
        {"7 \\ \\ 2", errores_ado::kSintaxis},
        {"'a' & ^ 2", errores_ado::kSintaxis},
        {"(7 Mod) + 1", errores_ado::kSintaxis},
    };
    for (const auto& [expresion, numero] : casos)
        EXPECT_EQ(numeroDeError([&] { valor(expresion); }), numero) << expresion;
}

// The translation itself: each operator a call around its two operands, the outer call first
// where several begin at the same operand; everything else as it was.
TEST(TraducirOperadores, LlamadasAnidadas) {
    const auto traducido = [](const std::string& jet) {
        return escribirTokens(traducirOperadores(tokenizarJet(jet)));
    };
    EXPECT_EQ(traducido("a ^ 2 \\ b Mod c"), "jet_mod (jet_idiv (jet_pow (a, 2), b), c)");
    EXPECT_EQ(traducido("x = - t.a ^ -f(b Mod 2, (c))"),
              "x = - jet_pow (t.a, - f (jet_mod (b, 2), (c)))");
    EXPECT_EQ(traducido("SELECT t.*, COUNT(*) * 2 FROM t WHERE a - b / 2 > 0"),
              "SELECT t.*, COUNT (*) * 2 FROM t WHERE a - jet_div (b, 2) > 0");
}

}  // namespace
