#include "app/consola.h"

#include "comun/error_numerado.h"

std::string normalizarSaltos(std::string_view texto) {
    std::string salida;
    salida.reserve(texto.size() + texto.size() / 16);
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '\r' || c == '\n') {
            salida += "\r\n";
            if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
        } else {
            salida += c;
        }
    }
    return salida;
}

std::string lineaDeError(const std::exception& error) {
    if (const auto* numerado = dynamic_cast<const ErrorNumerado*>(&error)) {
        return "Error " + std::to_string(numerado->numero()) + ": " + numerado->descripcion();
    }
    return std::string("Error: ") + error.what();
}
