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

void ListaAbreviada::agregar(std::string elemento) {
    if (elementos_.size() < maximo_) elementos_.push_back(std::move(elemento));
    ++cantidad_;
}

std::string ListaAbreviada::texto() const {
    std::string lista;
    for (const std::string& elemento : elementos_) lista += (lista.empty() ? "" : ", ") + elemento;
    if (cantidad_ > elementos_.size()) lista += ", ...";
    return lista;
}

std::string controlesVisibles(std::string_view texto) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string salida;
    salida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        const bool c0 = (c < 0x20 && c != '\r' && c != '\n' && c != '\t') || c == 0x7F;
        const bool c1 = c == 0xC2 && i + 1 < texto.size() &&
                        static_cast<unsigned char>(texto[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(texto[i + 1]) <= 0x9F;
        if (!c0 && !c1) {
            salida += texto[i];
            continue;
        }
        const auto codigo = c1 ? static_cast<unsigned char>(texto[++i]) : c;
        salida += c1 ? "\\u00" : "\\x";
        salida += kHex[codigo >> 4];
        salida += kHex[codigo & 0xF];
    }
    return salida;
}

std::string transcurrido(long segundos) {
    constexpr long kMinuto = 60, kHora = 60 * kMinuto, kDia = 24 * kHora;
    const auto n = [](long valor) { return std::to_string(valor); };
    if (segundos < kMinuto) return n(segundos) + " s";
    if (segundos < kHora) return n(segundos / kMinuto) + " min " + n(segundos % kMinuto) + " s";
    if (segundos < kDia)
        return n(segundos / kHora) + " h " + n(segundos % kHora / kMinuto) + " min";
    const long dias = segundos / kDia;
    return n(dias) + (dias == 1 ? " día " : " días ") + n(segundos % kDia / kHora) + " h";
}
