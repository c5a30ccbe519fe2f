#include "json/escaparjson.h"

#include <gtest/gtest.h>

namespace {
std::string escapado(std::string_view texto) {
    cStringBuilder salida;
    escaparJson(texto, salida);
    return salida.toString();
}
}  // namespace

TEST(EscaparJson, EscribePorElCodigoWindows1252) {
    struct Caso {
        std::string texto;
        const char* json;
    } casos[] = {
        {"Hola 123", "Hola 123"},
        {"\b\t\n\f\r", "\\b\\t\\n\\f\\r"},
        {"di\"jo\\", "di\\\"jo\\\\"},
        {"O'Brien", "O Brien"},
        {"a&b{c}", "a\\u0026b\\u007Bc\\u007D"},
        {"/~\x7F", "/~\x7F"},
        {std::string("\0\x01\x1F\x0B", 4), "\\u0000\\u0001\\u001F\\u000B"},
        {"Peña", "Pe\\u00F1a"},
        {"€5", "\\u00805"},  // the euro sign is byte 128 of the code page
        {"中", "?"},         // not in the code page
        {"\xFF", "?"},       // not UTF-8
    };
    for (const auto& c : casos) EXPECT_EQ(escapado(c.texto), c.json) << c.texto;
}
