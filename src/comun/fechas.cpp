#include "comun/fechas.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "comun/regional.h"
#include "comun/reloj.h"
#include "comun/texto.h"

namespace {

constexpr std::string_view kBlancos = " \t\r\n\f\v";

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
constexpr long diasDesdeCivil(long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long>(doe) - 719468;
}

void civilDesdeDias(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

// A constant, not a value computed at start-up: the constants of other files that are dates
// (the date of a message without one) are computed at start-up from it, in an order the linker
// chooses.
constexpr long kDiasBase = diasDesdeCivil(1899, 12, 30);

int diasDelMes(int y, int m) {
    static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool bisiesto = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return (m == 2 && bisiesto) ? 29 : dias[m - 1];
}

// Splits "12/05/2023" or "12:30:05" into its numbers; empty when another character shows up.
std::vector<std::string_view> numerosSeparados(std::string_view t, std::string_view separadores) {
    std::vector<std::string_view> partes;
    size_t inicio = 0;
    for (size_t i = 0; i <= t.size(); ++i) {
        if (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) continue;
        if (i < t.size() && separadores.find(t[i]) == std::string_view::npos) return {};
        if (i == inicio) return {};
        partes.push_back(t.substr(inicio, i - inicio));
        inicio = i + 1;
    }
    return partes;
}

// The number the digits write; a long run of digits stops at a ceiling past any part of a date
// or a time, a number that no check accepts, instead of overflowing.
int entero(std::string_view digitos) {
    constexpr int kTope = 1000000;
    int v = 0;
    for (char c : digitos) v = std::min(v * 10 + (c - '0'), kTope);
    return v;
}

int anioCompleto(std::string_view digitos) {
    int a = entero(digitos);
    if (digitos.size() <= 2) return a < 30 ? 2000 + a : 1900 + a;
    return digitos.size() == 4 ? a : -1;
}

bool leerParteHora(std::string_view t, PartesFecha& p) {
    bool pm = false, am = false;
    if (t.size() > 2) {
        const std::string sufijo = mayusculasAscii(t.substr(t.size() - 2));
        if (sufijo == "AM" || sufijo == "PM") {
            pm = sufijo == "PM", am = sufijo == "AM";
            t = recortar(t.substr(0, t.size() - 2), kBlancos);
        }
    }
    auto partes = numerosSeparados(t, ":");
    if (partes.size() < 2 || partes.size() > 3) return false;
    p.hora = entero(partes[0]);
    p.minuto = entero(partes[1]);
    p.segundo = partes.size() == 3 ? entero(partes[2]) : 0;
    if ((am || pm) && (p.hora < 1 || p.hora > 12)) return false;
    if (pm && p.hora < 12) p.hora += 12;
    if (am && p.hora == 12) p.hora = 0;
    return true;
}

bool fechaValida(int y, int m, int d) {
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= diasDelMes(y, m);
}

// Day, month and year in the regional order, or year first; a day and a month that cannot be
// read in that order are tried the other way round, as the runtime does.
bool leerParteFecha(std::string_view t, std::string orden, PartesFecha& p) {
    auto partes = numerosSeparados(t, "/-.");
    if (partes.size() < 2 || partes.size() > 3) return false;
    if (partes[0].size() == 4 && partes.size() == 3) {
        p.anio = entero(partes[0]), p.mes = entero(partes[1]), p.dia = entero(partes[2]);
        return fechaValida(p.anio, p.mes, p.dia);
    }
    if (partes.size() == 2) orden.erase(orden.find('y'), 1);
    int d = 0, m = 0, y = PartesFecha{}.anio;
    if (partes.size() == 2) y = partesDeSerial(Reloj::hoy()).anio;
    for (size_t i = 0; i < partes.size(); ++i) {
        if (orden[i] == 'd') d = entero(partes[i]);
        if (orden[i] == 'M') m = entero(partes[i]);
        if (orden[i] == 'y') y = anioCompleto(partes[i]);
    }
    if (!fechaValida(y, m, d)) std::swap(d, m);
    p.anio = y, p.mes = m, p.dia = d;
    return fechaValida(y, m, d);
}

}  // namespace

std::optional<double> serialDeFecha(const PartesFecha& p) {
    if (!fechaValida(p.anio, p.mes, p.dia) || p.hora < 0 || p.hora > 23 || p.minuto < 0 ||
        p.minuto > 59 || p.segundo < 0 || p.segundo > 59)
        return std::nullopt;
    double dias = static_cast<double>(diasDesdeCivil(p.anio, p.mes, p.dia) - kDiasBase);
    double hora = (p.hora * 3600 + p.minuto * 60 + p.segundo) / 86400.0;
    return dias >= 0 ? dias + hora : dias - hora;
}

PartesFecha partesDeSerial(double serial) {
    double entera = std::trunc(serial);
    long segundos = std::lround(std::fabs(serial - entera) * 86400.0);
    long dias = static_cast<long>(entera);
    if (segundos >= 86400) segundos -= 86400, dias += serial >= 0 ? 1 : -1;
    PartesFecha p;
    civilDesdeDias(dias + kDiasBase, p.anio, p.mes, p.dia);
    p.hora = static_cast<int>(segundos / 3600);
    p.minuto = static_cast<int>(segundos / 60 % 60);
    p.segundo = static_cast<int>(segundos % 60);
    return p;
}

std::optional<double> leerFecha(std::string_view texto) {
    return leerFecha(texto, Regional::ordenFecha());
}

std::optional<double> leerFecha(std::string_view texto, std::string_view orden) {
    std::string_view t = recortar(texto, kBlancos);
    if (t.empty()) return std::nullopt;
    PartesFecha p;
    size_t dosPuntos = t.find(':');
    if (dosPuntos == std::string_view::npos) {
        if (!leerParteFecha(t, std::string(orden), p)) return std::nullopt;
        return serialDeFecha(p);
    }
    size_t blanco = t.find(' ');
    if (blanco == std::string_view::npos || blanco > dosPuntos) {
        if (!leerParteHora(t, p)) return std::nullopt;  // a time alone
        return serialDeFecha(p);
    }
    if (!leerParteFecha(t.substr(0, blanco), std::string(orden), p) ||
        !leerParteHora(recortar(t.substr(blanco), kBlancos), p))
        return std::nullopt;
    return serialDeFecha(p);
}

std::string formatearFecha(double serial, std::string_view patron) {
    const PartesFecha p = partesDeSerial(serial);
    std::string salida;
    bool trasHora = false;
    for (size_t i = 0; i < patron.size();) {
        char c = patron[i];
        size_t n = 1;
        while (i + n < patron.size() && patron[i + n] == c) ++n;
        char letra = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        char buffer[16];
        auto escribir = [&](int valor, bool dosCifras) {
            std::snprintf(buffer, sizeof buffer, dosCifras ? "%02d" : "%d", valor);
            salida += buffer;
        };
        if (letra == 'd') {
            escribir(p.dia, n >= 2);
        } else if (c == 'M' || (c == 'm' && !trasHora)) {
            escribir(p.mes, n >= 2);
        } else if (letra == 'y') {
            escribir(n >= 4 ? p.anio : p.anio % 100, true);
        } else if (letra == 'h') {
            escribir(p.hora, n >= 2);
            trasHora = true;
        } else if (c == 'm') {
            escribir(p.minuto, n >= 2);
        } else if (letra == 's') {
            escribir(p.segundo, n >= 2);
        } else {
            salida.append(n, c);
        }
        i += n;
    }
    return salida;
}

std::string textoAlmacenado(double serial) {
    return formatearFecha(serial,
                          serial == std::trunc(serial) ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm:ss");
}

std::string textoDeFecha(double serial) {
    const double entera = std::trunc(serial);
    if (entera == 0) return formatearFecha(serial, "HH:mm:ss");
    if (serial == entera) return formatearFecha(serial, Regional::formatoFechaCorta());
    return formatearFecha(serial, Regional::formatoFechaCorta()) + " " +
           formatearFecha(serial, "HH:mm:ss");
}
