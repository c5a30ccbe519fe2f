#include "ado/texto_jet.h"

#include <cstdint>

namespace {

// Reads one UTF-8 code point at `i` and moves past it; a malformed byte reads as itself.
char32_t siguiente(std::string_view t, size_t& i) {
    const auto b0 = static_cast<unsigned char>(t[i]);
    int largo = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 1;
    if (i + largo > t.size()) largo = 1;
    char32_t cp = largo == 1 ? b0 : largo == 2 ? (b0 & 0x1F) : largo == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < largo; ++k) {
        const auto b = static_cast<unsigned char>(t[i + k]);
        if ((b & 0xC0) != 0x80) {
            largo = 1, cp = b0;
            break;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += largo;
    return cp;
}

char32_t mayuscula(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0xE0) return c;
    if (c <= 0xFE && c != 0xF7) return c - 32;  // à..þ -> À..Þ, not ÷
    if (c == 0xFF) return 0x178;                // ÿ -> Ÿ
    if (c == 0x153 || c == 0x161) return c - 1;  // œ, š
    if (c == 0x17E) return 0x17D;                 // ž
    return c;
}

void escribir(std::string& salida, char32_t c) {
    if (c < 0x80) {
        salida += static_cast<char>(c);
    } else if (c < 0x800) {
        salida += static_cast<char>(0xC0 | (c >> 6));
        salida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        salida += static_cast<char>(0xE0 | (c >> 12));
        salida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        salida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        salida += static_cast<char>(0xF0 | (c >> 18));
        salida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        salida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        salida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool pareceDesde(std::string_view t, size_t i, std::string_view p, size_t j) {
    while (j < p.size()) {
        if (p[j] == '%') {
            while (j < p.size() && p[j] == '%') ++j;
            if (j == p.size()) return true;
            for (size_t k = i; k <= t.size();) {
                if (pareceDesde(t, k, p, j)) return true;
                if (k == t.size()) break;
                siguiente(t, k);
            }
            return false;
        }
        if (i >= t.size()) return false;
        char32_t ct = siguiente(t, i);
        if (p[j] == '_') {
            ++j;
            continue;
        }
        if (mayuscula(ct) != mayuscula(siguiente(p, j))) return false;
    }
    return i == t.size();
}

}  // namespace

std::string mayusculasJet(std::string_view texto) {
    std::string salida;
    salida.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) escribir(salida, mayuscula(siguiente(texto, i)));
    return salida;
}

int compararJet(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca < 0x80 && cb < 0x80) {  // the common case: plain ASCII
            int x = (ca >= 'a' && ca <= 'z') ? ca - 32 : ca;
            int y = (cb >= 'a' && cb <= 'z') ? cb - 32 : cb;
            if (x != y) return x < y ? -1 : 1;
            ++i, ++j;
            continue;
        }
        char32_t x = mayuscula(siguiente(a, i)), y = mayuscula(siguiente(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

bool pareceJet(std::string_view texto, std::string_view patron) {
    return pareceDesde(texto, 0, patron, 0);
}
