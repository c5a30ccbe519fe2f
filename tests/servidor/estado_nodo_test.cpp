// The one word per node: the worst state that holds, each from its own threshold.

#include "servidor/estado_nodo.h"

#include <gtest/gtest.h>

TEST(EstadoNodo, GanaElPeorEstadoQueSeCumple) {
    constexpr double kAhora = 1.7e9;
    const Umbrales umbrales{600, 300};
    const auto nodo = [](std::optional<double> contacto, std::optional<double> masAntigua,
                         long apartadas, bool informa = true) {
        FigurasNodo n;
        n.alta = kAhora - 1000;
        n.ultimaPeticion = contacto;
        n.pendienteMasAntigua = masAntigua;
        if (informa) n.salud = SaludNodo{kAhora, {0, 0, apartadas, std::nullopt}};
        return n;
    };
    const struct {
        FigurasNodo nodo;
        EstadoNodo estado;
        const char* caso;
    } casos[] = {
        {nodo(kAhora - 300, std::nullopt, 0), EstadoNodo::alDia, "contact right at the limit"},
        {nodo(kAhora - 301, std::nullopt, 0), EstadoNodo::sinContacto, "contact past it"},
        {nodo(kAhora, kAhora - 600, 0), EstadoNodo::alDia, "a row waiting right the limit"},
        {nodo(kAhora, kAhora - 601, 0), EstadoNodo::atrasada, "a row waiting past it"},
        {nodo(kAhora, std::nullopt, 1), EstadoNodo::conApartadas, "entries set aside"},
        {nodo(kAhora, std::nullopt, 0, false), EstadoNodo::alDia, "a node that tells nothing"},
        {nodo(kAhora, kAhora - 700, 3), EstadoNodo::atrasada, "behind beats set aside"},
        {nodo(kAhora - 400, kAhora - 700, 3), EstadoNodo::sinContacto, "no contact beats all"},
        {nodo(std::nullopt, std::nullopt, 0), EstadoNodo::sinContacto,
         "never asked, registered 1000 s ago"},
    };
    for (const auto& c : casos) EXPECT_EQ(estadoDe(c.nodo, kAhora, umbrales), c.estado) << c.caso;
    FigurasNodo nuevo = nodo(std::nullopt, std::nullopt, 0, false);
    nuevo.alta = kAhora - 10;  // registered a moment ago: it has its time to start
    EXPECT_EQ(estadoDe(nuevo, kAhora, umbrales), EstadoNodo::alDia);
}
