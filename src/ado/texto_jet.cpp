#include "ado/texto_jet.h"

#include "comun/utf8.h"

namespace {

char32_t mayuscula(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c < 0xE0) return c;
    if (c <= 0xFE && c != 0xF7) return c - 32;   // à..þ -> À..Þ, not ÷
    if (c == 0xFF) return 0x178;                 // ÿ -> Ÿ
    if (c == 0x153 || c == 0x161) return c - 1;  // œ, š
    if (c == 0x17E) return 0x17D;                // ž
    return c;
}

bool pareceDesde(std::string_view t, size_t i, std::string_view p, size_t j) {
    while (j < p.size()) {
        if (p[j] == '%') {
            while (j < p.size() && p[j] == '%') ++j;
            if (j == p.size()) return true;
            for (size_t k = i; k <= t.size();) {
                if (pareceDesde(t, k, p, j)) return true;
                if (k == t.size()) break;
                leerCaracterUtf8(t, k);
            }
            return false;
        }
        if (i >= t.size()) return false;
        char32_t ct = leerCaracterUtf8(t, i);
        if (p[j] == '_') {
            ++j;
            continue;
        }
        if (mayuscula(ct) != mayuscula(leerCaracterUtf8(p, j))) return false;
    }
    return i == t.size();
}

}  // namespace

std::string mayusculasJet(std::string_view texto) {
    std::string salida;
    salida.reserve(texto.size());
    for (size_t i = 0; i < texto.size();)
        agregarUtf8(salida, mayuscula(leerCaracterUtf8(texto, i)));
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
        char32_t x = mayuscula(leerCaracterUtf8(a, i)), y = mayuscula(leerCaracterUtf8(b, j));
        if (x != y) return x < y ? -1 : 1;
    }
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

bool pareceJet(std::string_view texto, std::string_view patron) {
    return pareceDesde(texto, 0, patron, 0);
}
