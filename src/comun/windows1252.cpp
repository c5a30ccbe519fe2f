#include "comun/windows1252.h"

#include "comun/utf8.h"

namespace {

// Characters of the bytes 0x80 to 0x9F; the undefined ones are their own control characters.
constexpr char32_t kTramo80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr unsigned char kInterrogacion = '?';

}  // namespace

char32_t caracterWindows1252(unsigned char codigo) {
    return codigo >= 0x80 && codigo <= 0x9F ? kTramo80[codigo - 0x80] : codigo;
}

unsigned char codigoWindows1252(char32_t caracter) {
    if (caracter < 0x80 || (caracter >= 0xA0 && caracter <= 0xFF)) {
        return static_cast<unsigned char>(caracter);
    }
    for (int i = 0; i < 32; ++i) {
        if (kTramo80[i] == caracter) return static_cast<unsigned char>(0x80 + i);
    }
    return kInterrogacion;
}

std::string aWindows1252(std::string_view utf8) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        // A byte that is not UTF-8 reads as U+FFFD, which the code page lacks: it becomes '?'.
        bytes += static_cast<char>(codigoWindows1252(leerCaracterUtf8(utf8, pos)));
    }
    return bytes;
}

std::string desdeWindows1252(std::string_view bytes) {
    std::string utf8;
    utf8.reserve(bytes.size() + bytes.size() / 8);
    for (const char b : bytes)
        agregarUtf8(utf8, caracterWindows1252(static_cast<unsigned char>(b)));
    return utf8;
}
