#include <gtest/gtest.h>

#include "apoyo/cola_entrante.h"
#include "apoyo/filas_de_texto.h"

// Notes, when a message box appears, whether the database is in the middle of a transaction.
class InterfazQueMiraLaTransaccion : public InterfazGrabadora {
  public:
    explicit InterfazQueMiraLaTransaccion(Conexion*& conexion) : conexion_(conexion) {}
    void mensaje(const std::string& texto) override {
        InterfazGrabadora::mensaje(texto);
        enTransaccionAlAvisar = enTransaccionAlAvisar || conexion_->enTransaccion();
    }
    bool enTransaccionAlAvisar = false;

  private:
    Conexion*& conexion_;
};

class AplicarCatalogo : public ColaEntrante {
  protected:
    void insumo(long id, const char* funcion, const char* codigo, const char* nombre,
                const char* inventario = "1") {
        encolar(id, 2, 1, funcion,
                {Variante(codigo), Variante(nombre), Variante(inventario), Variante(""),
                 Variante("Verdura"), Variante(""), Variante(""), Variante(""), Variante("Kilo")});
    }
    // A product: code, name, category, business line, tax code, price, blocked flag and prices.
    void producto(long id, const char* funcion, const char* codigo, const std::string& nombre,
                  const char* negocio = "Cocina", const char* precio8 = "8") {
        std::vector<Variante> c{Variante(codigo),  Variante(nombre), Variante("Sopas"),
                                Variante(negocio), Variante(""),     Variante(""),
                                Variante("1"),     Variante(""),     Variante("11900"),
                                Variante(""),      Variante(""),     Variante("False")};
        for (int k = 13; k <= 19; ++k) c.push_back(Variante(std::to_string(k - 12)));
        c.push_back(Variante(precio8));
        c.push_back(Variante("9"));
        encolar(id, 2, 2, funcion, c);
    }
    Filas filas(const std::string& sql) { return consultarFilas(base, sql); }
};

TEST_F(AplicarCatalogo, InsumoNuevoLuegoActualizado) {
    insumo(1, "A", "101", "Papa");
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT Codigo, Nombre, Inventario, Tipo, Categoria, Padre, Medida, Cantidad, "
                    "UInvF FROM Insumos"),
              (Filas{{"101", "Papa", "1", "PEPS", "Verdura", "101", "Kilo", "1", "01/01/2001"}}));
    base.ejecutar("UPDATE Insumos SET Costo = 7");
    insumo(2, "A", "101", "Papa Criolla", "0");
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT Nombre, Inventario, Costo FROM Insumos"),
              (Filas{{"Papa Criolla", "0", "7"}}));
    EXPECT_EQ(filas("SELECT Codigo FROM PREPARACIONES"), (Filas{{"101"}}));
}

TEST_F(AplicarCatalogo, InsumoBorrado) {
    insumo(1, "A", "101", "Papa");
    insumo(2, "E", "101", "");  // no name: nothing is deleted
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT Codigo FROM Insumos").size(), 1u);
    insumo(3, "E", "101", "Papa");
    dao.aplicarComunicacion();
    EXPECT_TRUE(filas("SELECT Codigo FROM Insumos").empty());
}

TEST_F(AplicarCatalogo, ProductoNuevoConSuInsumoYSuMensaje) {
    Conexion* conexion = &dao.conexion();
    InterfazQueMiraLaTransaccion mira(conexion);
    DAO_Conexion otro(mira);
    otro.setDataFile(rutaBase());
    otro.conectar();
    conexion = &otro.conexion();
    producto(1, "A", "55", "Ajiaco", "  ");
    otro.aplicarComunicacion();
    EXPECT_EQ(mira.mensajes, std::vector<std::string>{"Ajiaco"});
    EXPECT_FALSE(mira.enTransaccionAlAvisar);
    EXPECT_EQ(filas("SELECT Codigo, Nombre, Categoria, Padre FROM Insumos"),
              (Filas{{"55", "AJIACO", "Producto Terminado", "55"}}));
    EXPECT_EQ(filas("SELECT CodigoAB, NombreProducto, Negocio, PrecioUnidad, Impx, Bloquear, "
                    "Precio1, Precio8, Precio9 "
                    "FROM Productos"),
              (Filas{{"55", "Ajiaco", "PRODUCCION", "11900", "1", "False", "1", "8", "9"}}));
}

TEST_F(AplicarCatalogo, ProductoQueYaEsInsumoTomaSuCodigo) {
    base.ejecutar("INSERT INTO Insumos (Codigo, Nombre) VALUES ('70', 'Ajiaco')");
    producto(1, "A", "55", "Ajiaco", "Cocina", "no");
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT Codigo FROM Insumos"), (Filas{{"70"}}));
    EXPECT_EQ(filas("SELECT CodigoAB, Precio8 FROM Productos"), (Filas{{"70", "0"}}));
}

TEST_F(AplicarCatalogo, UnNombreDeMasDeCincuentaLetrasDejaElProductoSinCodigo) {
    const std::string largo(60, 'a');
    producto(1, "A", "55", largo);
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT Nombre FROM Insumos"), (Filas{{std::string(50, 'A')}}));
    EXPECT_EQ(filas("SELECT CodigoAB FROM Productos"), (Filas{{""}}));
}

TEST_F(AplicarCatalogo, ProductoConocidoPorNombreCambiaLaFilaDeSuCodigo) {
    ejecutarTodas(
        {"INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad) VALUES ('70', 'Ajiaco', "
         "1)",
         "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad) VALUES ('55', 'Viejo', "
         "1)"});
    producto(1, "A", "55", "Ajiaco");
    dao.aplicarComunicacion();
    EXPECT_EQ(
        filas("SELECT CodigoAB, NombreProducto, PrecioUnidad FROM Productos ORDER BY CodigoAB"),
        (Filas{{"55", "Ajiaco", "11900"}, {"70", "Ajiaco", "1"}}));
}

// The catalogue queues Yes/No and Null columns as empty texts: the product still arrives.
TEST_F(AplicarCatalogo, ProductoDelCatalogoConCamposVacios) {
    std::vector<Variante> c{Variante("55"), Variante("Ajiaco"), Variante(""), Variante("")};
    for (int k = 5; k <= 21; ++k) c.push_back(Variante(k == 9 ? "100" : ""));
    encolar(1, 2, 2, "A", c);
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT CodigoAB, PrecioUnidad, Bloquear, Precio1, Precio9 FROM Productos"),
              (Filas{{"55", "100", "False", "0", "0"}}));
}

TEST_F(AplicarCatalogo, ProductoBorradoPorNombre) {
    ejecutarTodas({"INSERT INTO Productos (CodigoAB, NombreProducto) VALUES ('1', 'Ajiaco')",
                   "INSERT INTO Productos (CodigoAB, NombreProducto) VALUES ('2', 'Ajiaco')"});
    producto(1, "E", "  ", "Ajiaco");
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT CodigoAB FROM Productos").size(), 2u);
    producto(2, "E", "9", "Ajiaco");
    dao.aplicarComunicacion();
    EXPECT_TRUE(filas("SELECT CodigoAB FROM Productos").empty());
}

class AplicarRecetas : public AplicarCatalogo {
  protected:
    void SetUp() override {
        AplicarCatalogo::SetUp();
        ejecutarTodas({"INSERT INTO Insumos (Codigo, Nombre) VALUES ('55', 'Ajiaco')",
                       "INSERT INTO Insumos (Codigo, Nombre) VALUES ('101', 'Papa')"});
    }
    void linea(long id, const char* funcion, const char* insumo, const char* tipo,
               const char* medidor = "", const char* bmedidor = "") {
        encolar(id, 2, 3, funcion,
                {Variante("1"), Variante("x"), Variante("x"), Variante(" Ajiaco "),
                 Variante(insumo), Variante("0.25"), Variante("Kilo"), Variante(tipo), Variante(""),
                 Variante(" Sopas "), Variante(medidor), Variante(bmedidor)});
    }
};

TEST_F(AplicarRecetas, LineaConProductoEInsumoConocidos) {
    base.ejecutar(
        "UPDATE Insumos SET Nombre = ' Ajiaco ' WHERE Codigo = '55'");  // matched by the name as
                                                                        // received
    linea(1, "A", "Papa", "SALSA PICANTE");
    linea(2, "A", "Papa", "BASE", "GRAMO", "LIBRA");
    dao.aplicarComunicacion();
    EXPECT_EQ(
        filas("SELECT Consecutivo, IdProducto, IdInsumo, Producto, Insumo, Cantidad, Tipo, "
              "NombreGrupo, Medidor, "
              "Bmedidor FROM Rzs"),
        (Filas{{"0", "55", "101", "Ajiaco", "Papa", "0.25", "SALSA PICANTE", "Sopas", "UNIDAD",
                "NULL"},
               {"0", "55", "101", "Ajiaco", "Papa", "0.25", "BASE", "Sopas", "GRAMO", "LIBRA"}}));
    EXPECT_EQ(filas("SELECT Codigo FROM PREPARACIONES"), (Filas{{"55"}}));
    // Deletes the product's lines whose type begins SALS.
    encolar(3, 2, 3, "E",
            {Variante("1"), Variante("x"), Variante("x"), Variante("Ajiaco"), Variante("Papa"),
             Variante("1"), Variante("Kilo"), Variante("SALSA VERDE")});
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT Tipo FROM Rzs"), (Filas{{"BASE"}}));
}

TEST_F(AplicarRecetas, InsumoDesconocidoSoloAseguraLaPreparacion) {
    base.ejecutar("UPDATE Insumos SET Nombre = ' Ajiaco ' WHERE Codigo = '55'");
    linea(1, "A", "Yuca", "BASE");
    dao.aplicarComunicacion();
    EXPECT_TRUE(filas("SELECT * FROM Rzs").empty());
    EXPECT_EQ(filas("SELECT Codigo FROM PREPARACIONES"), (Filas{{"55"}}));
}

TEST_F(AplicarRecetas, SinLosCamposNecesariosEsUnaCopiaPosicional) {
    encolar(1, 2, 3, "E", {Variante("4"), Variante("55"), Variante(""), Variante("Ajiaco")});
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT Consecutivo, IdProducto, IdInsumo, Producto FROM Rzs"),
              (Filas{{"4", "55", "NULL", "Ajiaco"}}));
}

// A received text holding "::" is a value like any other, not a named parameter.
TEST_F(AplicarCatalogo, UnNombreConDosPuntosDoblesLlegaEntero) {
    producto(1, "A", "55", "Combo::Familiar");
    insumo(2, "A", "101", "Sal::Marina");
    dao.aplicarComunicacion();
    EXPECT_EQ(filas("SELECT NombreProducto, CodigoAB FROM Productos"),
              (Filas{{"Combo::Familiar", "55"}}));
    EXPECT_EQ(filas("SELECT Nombre FROM Insumos ORDER BY Codigo"),
              (Filas{{"Sal::Marina"}, {"COMBO::FAMILIAR"}}));
}
