#include "herramientas/sentencias_sql.h"

#include <algorithm>

#include "comun/texto.h"

namespace {

constexpr std::string_view kBlancos = " \t\r\n";

// The character that closes a quote or bracket opened by `c`, or 0 when `c` opens none.
char cierreDe(char c) {
    switch (c) {
        case '\'':
        case '"':
        case '`':
            return c;
        case '[':
            return ']';
        default:
            return 0;
    }
}

}  // namespace

Troceo trocearSentencias(std::string_view texto) {
    Troceo troceo;
    std::string actual;
    char cierre = 0;  // the character that ends the quote or bracket we are in
    for (size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (cierre != 0) {
            if (c == cierre) cierre = 0;  // a doubled quote closes and opens again
        } else if (c == '-' && texto.substr(i, 2) == "--") {
            i = std::min(texto.find('\n', i), texto.size()) - 1;  // the comment is left out
            continue;
        } else if (c == ';') {
            const std::string_view sentencia = recortar(actual, kBlancos);
            if (!sentencia.empty()) troceo.terminadas.emplace_back(sentencia);
            actual.clear();
            continue;
        } else {
            cierre = cierreDe(c);
        }
        actual += c;
    }
    troceo.resto = recortar(actual, kBlancos);
    return troceo;
}
