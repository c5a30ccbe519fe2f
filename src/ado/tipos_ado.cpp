#include "ado/tipos_ado.h"

#include <string>

#include "comun/texto.h"

TipoAdo tipoDeDeclaracion(std::string_view declarado) {
    const std::string nombre = mayusculasAscii(declarado.substr(0, declarado.find_first_of("( ")));
    struct Par {
        const char* nombre;
        TipoAdo tipo;
    };
    static const Par tabla[] = {
        {"COUNTER", adInteger},       {"AUTOINCREMENT", adInteger}, {"INTEGER", adInteger},
        {"LONG", adInteger},          {"INT", adInteger},           {"SHORT", adSmallInt},
        {"SMALLINT", adSmallInt},     {"SINGLE", adSingle},         {"REAL", adSingle},
        {"DOUBLE", adDouble},         {"FLOAT", adDouble},          {"CURRENCY", adCurrency},
        {"MONEY", adCurrency},        {"DATETIME", adDate},         {"DATE", adDate},
        {"BIT", adBoolean},           {"YESNO", adBoolean},         {"LOGICAL", adBoolean},
        {"NUMERIC", adNumeric},       {"DECIMAL", adNumeric},       {"MEMO", adLongVarWChar},
        {"LONGTEXT", adLongVarWChar},
    };
    for (const auto& par : tabla)
        if (nombre == par.nombre) return par.tipo;
    return adVarWChar;
}

long atributosDeColumna(TipoAdo tipo, bool admiteNull) {
    // adFldUpdatable | adFldUnknownUpdatable, plus adFldFixed for fixed-size values,
    // adFldLong for memos, and adFldIsNullable | adFldMayBeNull when Null is allowed.
    long atributos = 0x4 | 0x8;
    if (tipo != adVarWChar && tipo != adLongVarWChar) atributos |= 0x10;
    if (tipo == adLongVarWChar) atributos |= 0x80;
    if (admiteNull) atributos |= 0x20 | 0x40;
    return atributos;
}

bool esTipoNumericoAdo(TipoAdo tipo) {
    switch (tipo) {
        case adSmallInt:
        case adInteger:
        case adSingle:
        case adDouble:
        case adCurrency:
        case adNumeric:
            return true;
        default:
            return false;
    }
}
