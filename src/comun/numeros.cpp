#include "comun/numeros.h"

#include <cctype>
#include <cfenv>
#include <charconv>
#include <cmath>

#include "comun/regional.h"
#include "comun/texto.h"

namespace {

// &H1F and &O17: whole numbers in base 16 or 8.
std::optional<double> leerBase(std::string_view t) {
    if (t.size() < 3 || t[0] != '&') return std::nullopt;
    int base = (t[1] == 'H' || t[1] == 'h') ? 16 : (t[1] == 'O' || t[1] == 'o') ? 8 : 0;
    if (base == 0) return std::nullopt;
    double valor = 0;
    for (char c : t.substr(2)) {
        int d = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
                : std::isxdigit(static_cast<unsigned char>(c)) ? std::toupper(c) - 'A' + 10
                                                               : 99;
        if (d >= base) return std::nullopt;
        valor = valor * base + d;
    }
    return valor;
}

// Takes a sign, a currency sign or parentheses off either end of the text.
bool quitarAdornos(std::string_view& t, bool& negativo) {
    bool signo = false, moneda = false, parentesis = false;
    for (bool cambio = true; cambio && !t.empty();) {
        cambio = false;
        char a = t.front(), z = t.back();
        if (!signo && (a == '+' || a == '-')) {
            negativo = a == '-', signo = true, t.remove_prefix(1), cambio = true;
        } else if (!signo && (z == '+' || z == '-')) {
            negativo = z == '-', signo = true, t.remove_suffix(1), cambio = true;
        } else if (!moneda && (a == '$' || z == '$')) {
            a == '$' ? t.remove_prefix(1) : t.remove_suffix(1);
            moneda = cambio = true;
        } else if (!parentesis && !signo && a == '(' && z == ')' && t.size() > 1) {
            negativo = parentesis = signo = cambio = true;
            t = t.substr(1, t.size() - 2);
        }
        t = recortar(t, " \t");
    }
    return !t.empty();
}

}  // namespace

std::optional<double> leerNumero(std::string_view texto) {
    std::string_view t = recortar(texto, " \t");
    if (auto b = leerBase(t)) return b;
    bool negativo = false;
    if (!quitarAdornos(t, negativo)) return std::nullopt;

    const char decimal = Regional::separadorDecimal(), miles = Regional::separadorMiles();
    std::string limpio;
    bool digitos = false, punto = false, exponente = false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            limpio += c;
            digitos = true;
        } else if (c == miles && !punto && !exponente && digitos) {
            continue;
        } else if (c == decimal && !punto && !exponente) {
            limpio += '.';
            punto = true;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && digitos && !exponente) {
            limpio += 'e';
            exponente = true;
            if (i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-')) limpio += t[++i];
            if (i + 1 >= t.size()) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!digitos) return std::nullopt;
    // from_chars and to_chars read and write "." whatever the process's locale (Qt takes it from
    // the environment: under es_CO, strtod would read "350.5" as 350).
    double valor = 0;
    const char* fin = limpio.data() + limpio.size();
    const auto [leido, error] = std::from_chars(limpio.data(), fin, valor);
    if (error != std::errc() || leido != fin || !std::isfinite(valor)) return std::nullopt;
    return negativo ? -valor : valor;
}

std::string escribirNumero(double valor, int digitos) {
    if (valor == 0) return "0";
    char buffer[64];
    const auto [fin, error] =
        std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::general, digitos);
    std::string texto(buffer, error == std::errc() ? fin : buffer);
    for (char& c : texto) {
        if (c == '.') c = Regional::separadorDecimal();
        if (c == 'e') c = 'E';
    }
    return texto;
}

double redondearPar(double valor) {
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    double r = std::nearbyint(valor);
    std::fesetround(modo);
    return r;
}
