#include "json/valores_json.h"

#include <gtest/gtest.h>

#include "apoyo/numero_de_error.h"
#include "comun/error_numerado.h"

TEST(DiccionarioJson, GuardaElOrdenYRechazaClavesRepetidas) {
    DiccionarioJson d;
    d.reservar(50);  // fewer than will come: the index must still grow
    for (int i = 200; i > 0; --i) ASSERT_TRUE(d.agregar("Campo" + std::to_string(i), Variante(i)));
    EXPECT_FALSE(d.agregar("Campo7", Variante("otro")));
    ASSERT_EQ(d.cantidad(), 200);
    EXPECT_EQ(d.miembros().front().clave, "Campo200");
    EXPECT_EQ(d.miembros().back().clave, "Campo1");
    for (int i = 1; i <= 200; ++i) {
        ASSERT_EQ(d.miembro("Campo" + std::to_string(i)).escalar(), Variante(i));
    }
    EXPECT_EQ(d.buscar("campo7"), nullptr);  // exact, case-sensitive keys
}

TEST(DiccionarioJson, UnMiembroQueFaltaSeDiceConSuNombre) {
    DiccionarioJson d;
    EXPECT_EQ(d.buscar("id"), nullptr);
    d.agregar("Tabla", Variante("12"));
    try {
        d.miembro("id");
        FAIL() << "a missing member must raise";
    } catch (const ErrorNumerado& e) {
        EXPECT_EQ(e.numero(), 5);
        EXPECT_EQ(e.descripcion(), "Missing member: id");
    }
}

TEST(ColeccionJson, CuentaDesdeUno) {
    ColeccionJson c;
    c.agregar(Variante("a"));
    c.agregar(Variante("b"));
    EXPECT_EQ(c.elemento(1).escalar(), Variante("a"));
    EXPECT_EQ(c.elemento(2).escalar(), Variante("b"));
    EXPECT_EQ(numeroDeError([&] { c.elemento(0); }), 9);
    EXPECT_EQ(numeroDeError([&] { c.elemento(3); }), 9);
}

TEST(ValorJson, LeerloComoOtraCosaEsUnError) {
    const ValorJson texto(Variante("x"));
    const ValorJson objeto{DiccionarioJson()};
    EXPECT_EQ(numeroDeError([&] { texto.diccionario(); }), 424);
    EXPECT_EQ(numeroDeError([&] { texto.coleccion(); }), 424);
    EXPECT_EQ(numeroDeError([&] { objeto.escalar(); }), 13);
    EXPECT_TRUE(ValorJson().escalar().esEmpty());
}
