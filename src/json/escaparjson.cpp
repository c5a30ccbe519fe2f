#include "json/escaparjson.h"

#include "comun/utf8.h"
#include "comun/windows1252.h"

namespace {

// Characters of one byte that are written as they are; they go out in runs.
bool seEscribeTalCual(unsigned char c) {
    return c >= 32 && c <= 127 && c != '"' && c != '\\' && c != '\'' && c != '&' && c != '{' &&
           c != '}';
}

void escribirCodigo(unsigned char codigo, cStringBuilder& salida) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    switch (codigo) {
        case 8:
            salida.Append("\\b");
            return;
        case 9:
            salida.Append("\\t");
            return;
        case 10:
            salida.Append("\\n");
            return;
        case 12:
            salida.Append("\\f");
            return;
        case 13:
            salida.Append("\\r");
            return;
        case '"':
            salida.Append("\\\"");
            return;
        case '\\':
            salida.Append("\\\\");
            return;
        case '\'':
            salida.Append(' ');
            return;
        case '&':
        case '{':
        case '}':
            break;
        default:
            if (codigo >= 32 && codigo <= 127) {
                salida.Append(static_cast<char>(codigo));
                return;
            }
    }
    const char escape[] = {'\\', 'u', '0', '0', kHex[codigo >> 4], kHex[codigo & 0x0F]};
    salida.Append(std::string_view(escape, sizeof escape));
}

}  // namespace

void escaparJson(std::string_view texto, cStringBuilder& salida) {
    for (std::size_t pos = 0; pos < texto.size();) {
        const std::size_t inicio = pos;
        while (pos < texto.size() && seEscribeTalCual(static_cast<unsigned char>(texto[pos])))
            ++pos;
        if (pos > inicio) salida.Append(texto.substr(inicio, pos - inicio));
        if (pos < texto.size())
            escribirCodigo(codigoWindows1252(leerCaracterUtf8(texto, pos)), salida);
    }
}
