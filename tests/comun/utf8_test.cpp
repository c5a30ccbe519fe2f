#include "comun/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, CuentaCaracteresNoBytes) {
    struct Caso {
        const char* texto;
        std::size_t caracteres;
    } casos[] = {
        {"", 0},
        {"abc", 3},
        {"añ€😀", 4},
        {"\xFF\xFE", 2},          // stray bytes count one each
        {"\xE2\x82", 2},          // cut-off sequence: each byte on its own
        {"\xC0\xAF", 2},          // overlong form of "/"
        {"\xED\xA0\x80", 3},      // an encoded surrogate
        {"\xF4\x90\x80\x80", 4},  // past U+10FFFF
    };
    for (const auto& c : casos) EXPECT_EQ(contarCaracteres(c.texto), c.caracteres) << c.texto;
}

TEST(Utf8, LeeYEscribeCodigos) {
    const std::string texto = "ñ😀";
    std::size_t pos = 0;
    EXPECT_EQ(leerCaracterUtf8(texto, pos), U'ñ');
    EXPECT_EQ(pos, 2u);
    EXPECT_EQ(leerCaracterUtf8(texto, pos), U'😀');
    EXPECT_EQ(pos, 6u);

    std::string escrito;
    for (char32_t c : {U'a', U'ñ', U'€', U'😀'}) agregarUtf8(escrito, c);
    EXPECT_EQ(escrito, "añ€😀");
    std::string sustituto;
    agregarUtf8(sustituto, 0xD800);
    EXPECT_EQ(sustituto, "\xEF\xBF\xBD");
}

TEST(Utf8, AvanzaPorCaracteresSinPasarDelFinal) {
    const std::string texto = "ñaña";
    EXPECT_EQ(avanzarCaracteres(texto, 0, 2), 3u);
    EXPECT_EQ(avanzarCaracteres(texto, 3, 10), texto.size());
}
