/*
 * Tests of two console helpers: normalizarSaltos writes every lone CR, lone LF or CRLF as CRLF,
 * and lineaDeError turns an exception into one line, "Error N: text", with no number for other
 * exceptions.
 */
#include "app/consola.h"

#include <gtest/gtest.h>

#include "comun/error_numerado.h"
#include "db/error_aplicacion.h"

namespace {

TEST(NormalizarSaltos, CadaSaltoSeEscribeCrLf) {
    const std::pair<std::string, std::string> casos[] = {
        {"", ""},
        {"sin saltos", "sin saltos"},
        {"a\r\nb", "a\r\nb"},
        {"a\nb\rc", "a\r\nb\r\nc"},
        {"a\n\rb", "a\r\n\r\nb"},  // LF then CR: two breaks
        {"\r\r\n\n", "\r\n\r\n\r\n"},
        {"fin\r", "fin\r\n"},
    };
    for (const auto& [entrada, esperado] : casos)
        EXPECT_EQ(normalizarSaltos(entrada), esperado) << entrada;
}

TEST(LineaDeError, LlevaElNumeroYElTextoDeLaBase) {
    EXPECT_EQ(lineaDeError(ErrorNumerado(3021, "No current record.")),
              "Error 3021: No current record.");
    // The number is the inner error's; the row and the table go before the database's text.
    EXPECT_EQ(lineaDeError(ErrorAplicacion(12, 7, ErrorNumerado(3421, "Wrong type."))),
              "Error 3421: Fila 12 (Tabla 7): Wrong type.");
    EXPECT_EQ(lineaDeError(std::runtime_error("sin memoria")), "Error: sin memoria");
}

}  // namespace
