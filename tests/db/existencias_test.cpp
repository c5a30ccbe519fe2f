/*
 * Tests the dao existence checks. Supplies and products are found by name regardless of case
 * before their code is tried. Customers are found by a document that holds an apostrophe, and
 * branches regardless of case. setPreparacion stores each code once.
 */
#include <gtest/gtest.h>

#include "apoyo/dao_temporal.h"

class Existencias : public DaoTemporal {};

TEST_F(Existencias, InsumoYProductoPorNombreAntesQuePorCodigo) {
    base.ejecutar("INSERT INTO Insumos (Codigo, Nombre) VALUES ('101', 'Papa Criolla')");
    base.ejecutar("INSERT INTO Productos (CodigoAB, NombreProducto) VALUES ('55', 'Ajiaco')");
    EXPECT_TRUE(dao.existeInsumo("101", ""));
    // Code 999 does not exist, but the name matches regardless of case.
    EXPECT_TRUE(dao.existeInsumo("999", "PAPA CRIOLLA"));
    EXPECT_FALSE(dao.existeInsumo("101", "Papa Sabanera"));  // the code is not looked at
    // An empty name falls back to the code.
    EXPECT_TRUE(dao.existeProducto("55", ""));
    // An empty code with a name in a different case still matches.
    EXPECT_TRUE(dao.existeProducto("", "ajiaco"));
    // A known code with a different name is rejected.
    EXPECT_FALSE(dao.existeProducto("55", "Sancocho"));
}

TEST_F(Existencias, TerceroYSucursal) {
    // The doubled apostrophe stores the document as O'Neil-1.
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('O''Neil-1', 'x')");
    base.ejecutar("INSERT INTO SucYAgen (idCliente, IdSyA) VALUES ('CLI-a', 'suc1')");
    EXPECT_TRUE(dao.existeTercero("O'Neil-1"));  // an apostrophe no longer breaks the statement
    // Only the whole document matches; a prefix does not.
    EXPECT_FALSE(dao.existeTercero("O'Neil"));
    EXPECT_TRUE(dao.existeSucursal("cli-A", "SUC1"));
    // A partial branch id does not match.
    EXPECT_FALSE(dao.existeSucursal("cli-A", "suc"));
}

TEST_F(Existencias, PreparacionSoloUnaVez) {
    dao.setPreparacion("101");
    // Repeating code 101 adds no second row, and the apostrophe in D'12 is stored as is.
    dao.setPreparacion("101");
    dao.setPreparacion("D'12");
    EXPECT_EQ(columna("SELECT * FROM PREPARACIONES ORDER BY Codigo", "Codigo"),
              (std::vector<std::string>{"101", "D'12"}));
}
