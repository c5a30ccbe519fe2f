#include "db/si_no.h"

#include "comun/texto.h"

std::string textoSiNo(bool valor) {
    return valor ? "Verdadero" : "Falso";
}

std::optional<bool> leerSiNo(const Variante& valor) {
    if (!valor.esTexto()) return std::nullopt;
    const std::string texto = mayusculasAscii(valor.textoCrudo());
    if (texto == "VERDADERO" || texto == "TRUE" || texto == "-1" || texto == "1") return true;
    if (texto == "FALSO" || texto == "FALSE" || texto == "0") return false;
    return std::nullopt;
}
