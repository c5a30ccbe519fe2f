#include "comun/windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, CadaByteSobreviveIdaYVuelta) {
    std::string todos;
    for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
    EXPECT_EQ(aWindows1252(desdeWindows1252(todos)), todos);
}

TEST(Windows1252, ConvierteCaracterPorCaracter) {
    struct Caso {
        const char* utf8;
        const char* bytes;
    } casos[] = {
        {"Peña",
         "Pe\xF1"
         "a"},
        {"€ 5 – ½", "\x80 5 \x96 \xBD"},
        {"Œuvre™", "\x8Cuvre\x99"},
        {"中文", "??"},  // outside the code page
        {"😀", "?"},      // one character, four bytes of UTF-8
        {"a\xFF"
         "b",
         "a?b"},        // a byte that is not UTF-8
        {"\xC3", "?"},  // a sequence cut off by the end
    };
    for (const auto& c : casos) EXPECT_EQ(aWindows1252(c.utf8), c.bytes) << c.utf8;
    EXPECT_EQ(desdeWindows1252("Pe\xF1"
                               "a \x80\x9F"),
              "Peña €Ÿ");
}

TEST(Windows1252, CodigoDeUnCaracter) {
    EXPECT_EQ(codigoWindows1252(U'A'), 65);
    EXPECT_EQ(codigoWindows1252(U'ñ'), 241);
    EXPECT_EQ(codigoWindows1252(U'€'), 128);
    EXPECT_EQ(codigoWindows1252(U'\u0080'), '?');   // a control character the code page replaced
    EXPECT_EQ(codigoWindows1252(U'\u0081'), 0x81);  // undefined byte, read as its control character
    EXPECT_EQ(codigoWindows1252(U'Ā'), '?');
}
