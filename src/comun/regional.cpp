#include "comun/regional.h"

namespace {
const char* const kFormatoPorDefecto = "dd/MM/yyyy";

std::string& formato() {
    static std::string f = kFormatoPorDefecto;
    return f;
}
char& separador() {
    static char s = '.';
    return s;
}
}  // namespace

const std::string& Regional::formatoFechaCorta() {
    return formato();
}
void Regional::setFormatoFechaCorta(std::string patron) {
    formato() = std::move(patron);
}
char Regional::separadorDecimal() {
    return separador();
}
void Regional::setSeparadorDecimal(char s) {
    separador() = s;
}
char Regional::separadorMiles() {
    return separador() == ',' ? '.' : ',';
}

std::string Regional::ordenFecha() {
    std::string orden;
    for (char c : formato()) {
        char letra = (c == 'D') ? 'd' : (c == 'Y') ? 'y' : (c == 'm') ? 'M' : c;
        if ((letra == 'd' || letra == 'M' || letra == 'y') &&
            orden.find(letra) == std::string::npos)
            orden += letra;
    }
    return orden.size() == 3 ? orden : "dMy";
}

void Regional::restablecer() {
    formato() = kFormatoPorDefecto;
    separador() = '.';
}
