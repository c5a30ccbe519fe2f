#include "comun/numeros.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

#include "apoyo/base_temporal.h"
#include "apoyo/regional_por_defecto.h"
#include "comun/regional.h"

class Numeros : public RegionalPorDefecto {};

TEST_F(Numeros, LeeLoQueElRuntimeAceptaComoNumero) {
    struct Caso {
        const char* texto;
        double valor;
    } casos[] = {
        {"12", 12},    {"  12  ", 12},      {"-3.5", -3.5}, {"3.5-", -3.5}, {"+7", 7},
        {"(12)", -12}, {"1,234.5", 1234.5}, {"$12", 12},    {"1e3", 1000},  {"2.5E-2", 0.025},
        {"&H10", 16},  {"&O17", 15},        {".5", 0.5},    {"1.", 1},
    };
    for (const auto& c : casos) {
        auto n = leerNumero(c.texto);
        ASSERT_TRUE(n.has_value()) << c.texto;
        EXPECT_DOUBLE_EQ(*n, c.valor) << c.texto;
    }
}

TEST_F(Numeros, RechazaLoQueNoEsNumero) {
    for (const char* t :
         {"", "  ", "abc", "12abc", "1.2.3", ".", "e5", "1e", "--1", "&H", "&HZ", "12 34", "O+"}) {
        EXPECT_FALSE(leerNumero(t).has_value()) << '"' << t << '"';
    }
}

TEST_F(Numeros, ConComaDecimalElPuntoSeparaMiles) {
    Regional::setSeparadorDecimal(',');
    EXPECT_DOUBLE_EQ(*leerNumero("1.234,5"), 1234.5);
    EXPECT_EQ(escribirNumero(1250.5), "1250,5");
}

TEST_F(Numeros, EscribeComoElRuntime) {
    struct Caso {
        double valor;
        int digitos;
        const char* texto;
    } casos[] = {
        {1250.5, 15, "1250.5"}, {0.1 + 0.2, 15, "0.3"},  {-0.0, 15, "0"},
        {1e20, 15, "1E+20"},    {1.5e-7, 15, "1.5E-07"}, {123456789012345.0, 15, "123456789012345"},
        {1.1f, 7, "1.1"},       {50000, 15, "50000"},
    };
    for (const auto& c : casos) EXPECT_EQ(escribirNumero(c.valor, c.digitos), c.texto);
}

TEST_F(Numeros, RedondeaMitadesAlPar) {
    struct Caso {
        double valor, esperado;
    } casos[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {2.6, 3}, {-1.5, -2}, {3.49, 3}};
    for (const auto& c : casos) EXPECT_EQ(redondearPar(c.valor), c.esperado) << c.valor;
}

// The process's locale may write numbers with a comma (Qt sets it from the environment: es_CO,
// de_DE): what the regional settings say is what counts, never the locale. The locale is made
// from Debian's definitions in a folder of the test's own; without them the test is skipped.
TEST_F(Numeros, LaConfiguracionRegionalDelProcesoNoCambiaLosNumeros) {
    CarpetaTemporal carpeta;
    const std::string definicion =
        "localedef -i de_DE -f UTF-8 " + (carpeta.ruta() / "de_DE.UTF-8").string() + " 2>/dev/null";
    setenv("LOCPATH", carpeta.ruta().c_str(), 1);
    const bool hay = std::system(definicion.c_str()) == 0 &&
                     std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!hay) {
        unsetenv("LOCPATH");
        GTEST_SKIP() << "no se pudo hacer una configuracion regional con coma decimal";
    }
    EXPECT_EQ(leerNumero("350.5"), 350.5);
    EXPECT_EQ(escribirNumero(2.5), "2.5");
    EXPECT_EQ(escribirNumero(1.5e-7), "1.5E-07");
    std::setlocale(LC_NUMERIC, "C");
    unsetenv("LOCPATH");
}
