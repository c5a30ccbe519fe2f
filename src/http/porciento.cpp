#include "http/porciento.h"

namespace {

bool sinCodificar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int valorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string codificarPorciento(std::string_view texto) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string codificado;
    for (const char c : texto) {
        const auto b = static_cast<unsigned char>(c);
        if (sinCodificar(b))
            codificado += c;
        else
            codificado.append({'%', kHex[b >> 4], kHex[b & 0x0F]});
    }
    return codificado;
}

std::optional<std::string> decodificarPorciento(std::string_view texto) {
    std::string bytes;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] != '%') {
            bytes += texto[i];
            continue;
        }
        if (i + 2 >= texto.size()) return std::nullopt;
        const int alto = valorHex(texto[i + 1]), bajo = valorHex(texto[i + 2]);
        if (alto < 0 || bajo < 0) return std::nullopt;
        bytes += static_cast<char>(alto * 16 + bajo);
        i += 2;
    }
    return bytes;
}
