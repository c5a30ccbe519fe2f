#include "herramientas/sentencias_sql.h"

#include <gtest/gtest.h>

namespace {

using Textos = std::vector<std::string>;

TEST(TrocearSentencias, CortaEnCadaPuntoYComaFueraDeComillasYCorchetes) {
    const struct {
        const char* texto;
        Textos terminadas;
        const char* resto;
    } casos[] = {
        {"SELECT 1", {}, "SELECT 1"},
        {"INSERT INTO T VALUES (1); DELETE FROM T", {"INSERT INTO T VALUES (1)"}, "DELETE FROM T"},
        {" SELECT 1 ;;\n; SELECT 2; ", {"SELECT 1", "SELECT 2"}, ""},
        {"SELECT 'a;b', \"c;\"\"d\" FROM [x;y]; SELECT `;`;",
         {"SELECT 'a;b', \"c;\"\"d\" FROM [x;y]", "SELECT `;`"},
         ""},
        {"SELECT 'O''Brien;'; X", {"SELECT 'O''Brien;'"}, "X"},
        // An open quote holds everything after it: the statement is not ended yet.
        {"SELECT 'abc;\nde;", {}, "SELECT 'abc;\nde;"},
        {"-- una nota; sin sentencia\nSELECT 1; -- otra\nSELECT '--'", {"SELECT 1"}, "SELECT '--'"},
        {"SELECT 5 - 3;", {"SELECT 5 - 3"}, ""},
    };
    for (const auto& caso : casos) {
        const Troceo t = trocearSentencias(caso.texto);
        EXPECT_EQ(t.terminadas, caso.terminadas) << caso.texto;
        EXPECT_EQ(t.resto, caso.resto) << caso.texto;
    }
}

}  // namespace
