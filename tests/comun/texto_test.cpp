#include "comun/texto.h"

#include <gtest/gtest.h>

// Only a-z change: digits, signs, upper case and every byte of a UTF-8 letter stay as they were.
TEST(Texto, MayusculasAsciiCambiaSoloDeAaZ) {
    struct Caso {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"", ""},
        {"select", "SELECT"},
        {"Content-Type: 1a_z{`}", "CONTENT-TYPE: 1A_Z{`}"},
        {"pos.accdb", "POS.ACCDB"},
        {"peña á ü €", "PEñA á ü €"},
        {"\xe9\xf1\xff", "\xe9\xf1\xff"},  // Latin-1 bytes too
    };
    for (const auto& c : casos) EXPECT_EQ(mayusculasAscii(c.texto), c.esperado) << c.texto;
}
