/*
 * Tests the queue of the supply, product and recipe catalog. setInusmosProductosRzs replaces any
 * catalog rows already queued with delete rows plus the whole catalog. The count getters and
 * getInusmosProductosRzs report the unsent rows, whose payload miembroDeCada reads entry by entry.
 * setSolicitudInusmosProductosRzs asks the server for the catalog.
 */
#include <gtest/gtest.h>

#include "apoyo/cola_temporal.h"

namespace {

class Inventario : public ColaTemporal {
  protected:
    // 3 supplies, 2 products and 4 recipe lines.
    void catalogo() {
        // Three supplies, two products, and recipe lines tying Ajiaco to all three supplies and
        // Sancocho to Papa.
        ejecutarTodas({
            "INSERT INTO Insumos (Codigo, Nombre) VALUES ('0101', 'Papa')",
            "INSERT INTO Insumos (Codigo, Nombre) VALUES ('0102', 'Pollo')",
            "INSERT INTO Insumos (Codigo, Nombre) VALUES ('0103', 'Mazorca')",
            "INSERT INTO Productos (CodigoAB, NombreProducto) VALUES ('55', 'Ajiaco')",
            "INSERT INTO Productos (CodigoAB, NombreProducto) VALUES ('56', 'Sancocho')",
            "INSERT INTO Rzs (IdProducto, IdInsumo, Producto, Insumo) "
            "VALUES ('55', '0101', 'Ajiaco', 'Papa')",
            "INSERT INTO Rzs (IdProducto, IdInsumo, Producto, Insumo) "
            "VALUES ('55', '0102', 'Ajiaco', 'Pollo')",
            "INSERT INTO Rzs (IdProducto, IdInsumo, Producto, Insumo) "
            "VALUES ('55', '0103', 'Ajiaco', 'Mazorca')",
            "INSERT INTO Rzs (IdProducto, IdInsumo, Producto, Insumo) "
            "VALUES ('56', '0101', 'Sancocho', 'Papa')",
        });
    }
};

TEST_F(Inventario, ElCatalogoEnteroReemplazaAlQueEstabaEnCola) {
    catalogo();
    // The old product and the received recipe are expected to disappear; the comanda (table 6) is
    // expected to stay.
    agregarFila({.tabla = 2, .campo1 = "producto viejo"});
    agregarFila({.tabla = 3, .destino = kNodo, .campo1 = "receta recibida"});
    agregarFila({.tabla = 6, .campo1 = "comanda"});
    // An empty text is expected back on success.
    EXPECT_EQ(dao.setInusmosProductosRzs(), "");

    const Filas filas = cola({"Servicio", "Tabla", "Destino", "Funcion", "Campo1", "Campo2"});
    // After the kept comanda come three "E" rows, one for each table 1, 2 and 3, each with Campo1
    // set to this node.
    EXPECT_EQ(Filas(filas.begin(), filas.begin() + 4),
              (Filas{{"2", "6", kServidor, "A", "comanda", "NULL"},
                     {"1", "1", kServidor, "E", kNodo, "NULL"},
                     {"1", "2", kServidor, "E", kNodo, "NULL"},
                     {"1", "3", kServidor, "E", kNodo, "NULL"}}));
    // Then the nine "A" rows: three supplies, two products and four recipe lines, whose Campo2
    // holds the product code.
    EXPECT_EQ(Filas(filas.begin() + 4, filas.end()),
              (Filas{{"2", "1", kServidor, "A", "0101", "Papa"},
                     {"2", "1", kServidor, "A", "0102", "Pollo"},
                     {"2", "1", kServidor, "A", "0103", "Mazorca"},
                     {"2", "2", kServidor, "A", "55", "Ajiaco"},
                     {"2", "2", kServidor, "A", "56", "Sancocho"},
                     {"2", "3", kServidor, "A", "", "55"},
                     {"2", "3", kServidor, "A", "", "55"},
                     {"2", "3", kServidor, "A", "", "55"},
                     {"2", "3", kServidor, "A", "", "56"}}));
    // 12 = 3 delete rows + 9 catalog rows; the comanda is not counted.
    EXPECT_EQ(dao.getInusmosProductosRzsNum(), 12);
    EXPECT_EQ(miembroDeCada(dao.getInusmosProductosRzs(), "Tabla").size(), 12u);

    // Marking the three table-2 rows as sent leaves 9 unsent, while the all-rows count stays 12.
    base.ejecutar("UPDATE COMUNICACIONES SET Enviado = TRUE WHERE Tabla = 2");
    EXPECT_EQ(dao.getInusmosProductosRzsNum(), 9);
    EXPECT_EQ(dao.getInusmosProductosRzsNumAll(), 12);
}

TEST_F(Inventario, DeLaColaDelCatalogoSeEnvianCincuentaPorVez) {
    // An empty queue gives "null" and 0.
    EXPECT_EQ(dao.getInusmosProductosRzs(), "null");
    EXPECT_EQ(dao.getInusmosProductosRzsNum(), 0);
    // 60 catalog rows, cycling through tables 1 to 3, are queued.
    for (int i = 0; i < 60; ++i) agregarFila({.tabla = 1 + i % 3});
    // Only 50 entries come back per call.
    EXPECT_EQ(miembroDeCada(dao.getInusmosProductosRzs(), "ID").size(), 50u);
}

TEST_F(Inventario, PedirElCatalogoVaciaLosInsumosYEsperaLaConfirmacion) {
    catalogo();
    // The empty destination is why nothing is queued.
    dao.setSolicitudIPR(1, "A", "");  // without a destination nothing is queued
    EXPECT_TRUE(cola({"ID"}).empty());

    // Asking for the catalog empties Insumos and queues three unsent "A" rows, one per table. The
    // returned payload lists those same rows.
    const std::string carga = dao.setSolicitudInusmosProductosRzs();
    EXPECT_TRUE(columna("SELECT Codigo FROM Insumos", "Codigo").empty());
    EXPECT_EQ(cola({"Servicio", "Tabla", "Origen", "Destino", "Funcion", "Enviado", "Campo1"}),
              (Filas{{"1", "1", kNodo, kServidor, "A", "False", "NULL"},
                     {"1", "2", kNodo, kServidor, "A", "False", "NULL"},
                     {"1", "3", kNodo, kServidor, "A", "False", "NULL"}}));
    EXPECT_EQ(miembroDeCada(carga, "Tabla"), (std::vector<std::string>{"1", "2", "3"}));

    // Reads false until setMarcaEnviado(2), then true.
    EXPECT_FALSE(dao.getSolicitudInusmosProductosRzs());
    dao.setMarcaEnviado(2);
    EXPECT_TRUE(dao.getSolicitudInusmosProductosRzs());
}

}  // namespace
