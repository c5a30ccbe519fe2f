#include "json/cadena_json.h"

std::string cadenaJson(std::string_view texto) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    json.reserve(texto.size() + 2);
    for (const char c : texto) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (u < 0x20) {
            json += "\\u00";
            json += kHex[u >> 4];
            json += kHex[u & 0xF];
        } else {
            json += c;
        }
    }
    return json + "\"";
}
