#include <gtest/gtest.h>

#include "apoyo/dao_temporal.h"
#include "comun/fechas.h"
#include "comun/reloj.h"

class Productos : public DaoTemporal {};

TEST_F(Productos, ElImpuestoSegunElRegimen) {
    ejecutarTodas({
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION, Vr) VALUES ('Impuesto1', 'IVA 19%', 19)",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION, Vr) VALUES ('Impuesto2', 'Exento', 0)",
        "INSERT INTO Productos (CodigoAB, NombreProducto, Negocio, PrecioUnidad, Impx, ImpVr) "
        "VALUES ('12', 'Ajiaco', 'Cocina', 11900, 1, 5)",
        "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad, Impx, ImpVr) VALUES ('13', "
        "'Agua', 2000, 2, 7)",
        "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad, Impx) VALUES ('14', 'Sin "
        "tarifa', 1000, 9)",
        "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad) VALUES ('15', 'Sin "
        "impuesto', 500)",
    });
    dao.ajustes().gRegimen = "Comun";
    tipoProducto ajiaco = dao.getProducto(Variante("12"));
    EXPECT_EQ(ajiaco.CodigoAB, 12);
    EXPECT_EQ(ajiaco.NombreProducto, "Ajiaco");
    EXPECT_DOUBLE_EQ(ajiaco.ImpVr, 1900);
    EXPECT_EQ(ajiaco.descripcion, "IVA 19%");
    EXPECT_EQ(dao.getProducto(Variante("13")).ImpVr, 7);     // Vr 0: the product's own tax
    EXPECT_EQ(dao.getProducto(Variante("14")).CodigoAB, 0);  // no tax setting: not found
    EXPECT_EQ(dao.getProducto(Variante("99")).CodigoAB, 0);
    EXPECT_EQ(dao.getProducto(Variante("1'2")).CodigoAB, 0);  // an apostrophe is no longer an error

    dao.ajustes().gRegimen = "Simplificado";
    tipoProducto simple = dao.getProducto(Variante("12"));
    EXPECT_EQ(simple.ImpVr, 0);
    EXPECT_EQ(simple.descripcion, "");
    EXPECT_EQ(simple.PrecioUnidad, 11900);
    EXPECT_EQ(dao.getProducto(Variante("15")).ImpX, 1);  // no tax code
}

TEST_F(Productos, ReglasDeCargaDeUnInsumo) {
    Reloj::fijar(*serialDeFecha({2026, 6, 15}));
    ejecutarTodas({
        "INSERT INTO Insumos (Codigo, Nombre, Categoria, Costo) VALUES ('10203', 'Papa', "
        "'Verdura', 2.5)",
        "INSERT INTO Insumos (Codigo, Nombre, Padre, Cantidad, Stock, UInvF) "
        "VALUES ('0101', 'Sal', '77', 3, 4, '17/05/2023')",
    });
    tipoInsumo papa = dao.getInsumoPorNombre("PAPA");
    EXPECT_EQ(papa.Codigo, "10203");
    EXPECT_EQ(papa.Padre, "10203");
    EXPECT_EQ(papa.Grupo, "1020");
    EXPECT_EQ(papa.Cantidad, 1);
    EXPECT_EQ(papa.Stock, 0);
    EXPECT_EQ(papa.UInvF, *serialDeFecha({2026, 1, 1}));
    EXPECT_EQ(papa.Costo, 2.5);
    tipoInsumo sal = dao.getInsumoPorNombre("Sal");
    EXPECT_EQ(sal.Codigo, "101");  // the code as a whole number
    EXPECT_EQ(sal.Padre, "77");
    EXPECT_EQ(sal.Cantidad, 3);
    EXPECT_EQ(sal.UInvF, *serialDeFecha({2023, 5, 17}));
    EXPECT_EQ(dao.getInsumoPorCodigo(10203).Nombre, "Papa");
    EXPECT_EQ(dao.getInsumoPorCodigo(101).Nombre, "");  // "0101" is not the code 101
    EXPECT_EQ(dao.getInsumoPorNombre("Yuca").Codigo, "");
}

// A product code converts as CLng converts: halves to even, and a code that is not a number is an
// error, not a product "not found" (an order line would then be dropped without a word).
TEST_F(Productos, ElCodigoDelProductoSeConvierteComoCLng) {
    ejecutarTodas({
        "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad) VALUES ('12.5', 'Medio', "
        "1)",
        "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad) VALUES ('ABC', 'Letras', "
        "1)",
    });
    dao.ajustes().gRegimen = "Simplificado";
    EXPECT_EQ(dao.getProducto(Variante("12.5")).CodigoAB, 12);
    EXPECT_EQ(numeroDeError([&] { dao.getProducto(Variante("ABC")); }), 13);
}
