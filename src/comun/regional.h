// The regional settings that every "as the platform writes it" conversion goes through: the short
// date form and the decimal separator. Set once at start-up; tests may set them.
#pragma once

#include <string>

class Regional {
  public:
    // Short date pattern: d, M and y letters with separators (default "dd/MM/yyyy").
    static const std::string& formatoFechaCorta();
    static void setFormatoFechaCorta(std::string patron);
    // Decimal separator (default '.'); the thousands separator is the other of '.' and ','.
    static char separadorDecimal();
    static void setSeparadorDecimal(char separador);
    static char separadorMiles();
    // Order of day, month and year in the short date form, as 'd', 'M', 'y' (e.g. "dMy").
    static std::string ordenFecha();
    // Back to the defaults.
    static void restablecer();
};
