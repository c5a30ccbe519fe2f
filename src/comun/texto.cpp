#include "comun/texto.h"

#include "comun/utf8.h"

std::string_view recortar(std::string_view texto, std::string_view blancos) {
    const size_t inicio = texto.find_first_not_of(blancos);
    if (inicio == std::string_view::npos) return {};
    return texto.substr(inicio, texto.find_last_not_of(blancos) - inicio + 1);
}

std::string izquierda(std::string_view texto, std::size_t n) {
    return std::string(texto.substr(0, avanzarCaracteres(texto, 0, n)));
}

std::string mayusculasAscii(std::string_view texto) {
    std::string resultado(texto);
    for (char& c : resultado) c = mayusculaAscii(c);
    return resultado;
}

std::string listaAbreviada(const std::vector<std::string>& elementos, std::size_t maximo) {
    std::string lista;
    for (std::size_t i = 0; i < elementos.size() && i < maximo; ++i)
        lista += (i ? ", " : "") + elementos[i];
    if (elementos.size() > maximo) lista += ", ...";
    return lista;
}
