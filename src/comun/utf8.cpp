#include "comun/utf8.h"

namespace {

// Length of the sequence announced by a lead byte, 0 when the byte cannot start one.
int largoSecuencia(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

bool esContinuacion(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

// The code point of a complete sequence, or U+FFFD when its form is not allowed.
char32_t decodificar(std::string_view secuencia) {
    const auto b0 = static_cast<unsigned char>(secuencia[0]);
    char32_t cp = secuencia.size() == 2   ? (b0 & 0x1F)
                  : secuencia.size() == 3 ? (b0 & 0x0F)
                                          : (b0 & 0x07);
    for (std::size_t i = 1; i < secuencia.size(); ++i) {
        const auto b = static_cast<unsigned char>(secuencia[i]);
        if (!esContinuacion(b)) return kCaracterReemplazo;
        cp = (cp << 6) | (b & 0x3F);
    }
    constexpr char32_t minimos[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool fueraDeRango = cp < minimos[secuencia.size()] || cp > 0x10FFFF;
    const bool sustituto = cp >= 0xD800 && cp <= 0xDFFF;
    return fueraDeRango || sustituto ? kCaracterReemplazo : cp;
}

}  // namespace

char32_t leerCaracterUtf8(std::string_view texto, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(texto[pos]);
    const int largo = largoSecuencia(b);
    if (largo == 1) {
        ++pos;
        return b;
    }
    if (largo == 0 || pos + largo > texto.size()) {
        ++pos;
        return kCaracterReemplazo;
    }
    const char32_t cp = decodificar(texto.substr(pos, largo));
    pos += cp == kCaracterReemplazo ? 1 : largo;
    return cp;
}

void agregarUtf8(std::string& destino, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kCaracterReemplazo;
    if (c < 0x80) {
        destino += static_cast<char>(c);
    } else if (c < 0x800) {
        destino += static_cast<char>(0xC0 | (c >> 6));
        destino += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        destino += static_cast<char>(0xE0 | (c >> 12));
        destino += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        destino += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        destino += static_cast<char>(0xF0 | (c >> 18));
        destino += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        destino += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        destino += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t contarCaracteres(std::string_view texto) {
    std::size_t cantidad = 0;
    for (std::size_t pos = 0; pos < texto.size(); ++cantidad) leerCaracterUtf8(texto, pos);
    return cantidad;
}

std::size_t avanzarCaracteres(std::string_view texto, std::size_t desde, std::size_t cantidad) {
    std::size_t pos = desde;
    for (; cantidad > 0 && pos < texto.size(); --cantidad) leerCaracterUtf8(texto, pos);
    return pos;
}
