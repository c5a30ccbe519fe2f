#include "json/cstringbuilder.h"

#include <gtest/gtest.h>

TEST(CStringBuilder, CreceEnTrozosEnterosSinPerderTexto) {
    cStringBuilder texto;
    EXPECT_EQ(texto.ChunkSize(), 8192u);
    texto.Append('{');
    EXPECT_EQ(texto.Capacity(), 8192u);

    std::string esperado = "{";
    const std::string bloque(1000, 'x');
    for (int i = 0; i < 100; ++i) {
        texto.Append(bloque);
        esperado += bloque;
        ASSERT_EQ(texto.Capacity() % 8192, 0u);
        ASSERT_GE(texto.Capacity(), texto.Length());
    }
    EXPECT_EQ(texto.toString(), esperado);

    texto.Clear();
    texto.Append("ab");
    EXPECT_EQ(texto.toString(), "ab");
}
