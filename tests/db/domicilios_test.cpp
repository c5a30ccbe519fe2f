/*
 * Tests how queue rows with table code 22 are applied as delivery orders. An order creates or
 * updates a customer, adds a line on a delivery table, records its side dishes in ACOMPANAMIENTOS
 * and queues copies for the central server. Other code-22 rows print a bill, set a delivery note
 * or mark a line as printed. SetUp loads a 19% VAT, product 101 priced 11900 and three supplies.
 * pedido and pedidoDe build the orders, and copias and esperarCopiasExactas check what this node
 * queued. The last test shows that when no table is free the pass stops with an ErrorAplicacion
 * and the order stays queued.
 */
#include <gtest/gtest.h>

#include "ado/transaccion.h"
#include "apoyo/cola_entrante.h"
#include "apoyo/filas_de_texto.h"
#include "comun/fechas.h"
#include "comun/nodo_central.h"
#include "comun/reloj.h"
#include "db/error_aplicacion.h"

namespace {
// Held as std::string so it can appear inside Filas expectations.
const std::string kServidor = kServidorCentral;
}

// A restaurant on 17/05/2023 at 14:05:33 selling a hamburger (11900, VAT 19% included) with two
// supplies that are served as side dishes.
class Domicilios : public ColaEntrante {
  protected:
    void SetUp() override {
        ColaEntrante::SetUp();
        // Sets the system date, client id and tax regime.
        dao.ajustes() = {
            .gFechaSistema = "2023-05-17", .gIdCliente = "0000012345", .gRegimen = "Comun"};
        Reloj::fijar(*serialDeFecha({2023, 5, 17, 14, 5, 33}));
        // The VAT row has Vr 19, and the product's Impx 1 links it to that tax. Supply 101 shares
        // the product's code, while 12 and 15 act as side dishes; "Papa''s" is an escaped
        // apostrophe.
        ejecutarTodas({
            "INSERT INTO XX0100 (NOMBRE, DESCRIPCION, Vr) VALUES ('Impuesto1', 'IVA 19%', 19)",
            "INSERT INTO Productos (CodigoAB, NombreProducto, Negocio, PrecioUnidad, Impx) "
            "VALUES ('101', 'Hamburguesa', 'Cocina', 11900, 1)",
            "INSERT INTO Insumos (Codigo, Nombre, Costo) VALUES ('101', 'Hamburguesa', 4000)",
            "INSERT INTO Insumos (Codigo, Nombre, Costo) VALUES ('12', 'Papa''s criollas', 800)",
            "INSERT INTO Insumos (Codigo, Nombre, Costo) VALUES ('15', 'Ensalada', 500)",
        });
    }

    // Every order is enqueued with table code 22 and function "A".
    void pedido(long id, const std::vector<Variante>& campos) { encolar(id, 2, 22, "A", campos); }
    // An order line of product 101: quantity, note, customer (name, address, phone), side dishes.
    void pedidoDe(long id, const char* nombre, const char* telefono,
                  std::vector<Variante> acompanamientos = {}) {
        // Fields are product code, quantity, note, customer name, address and phone; side-dish
        // codes follow from Campo7 on.
        std::vector<Variante> campos{Variante("101"),  Variante("1"),       Variante(""),
                                     Variante(nombre), Variante("Calle 5"), Variante(telefono)};
        campos.insert(campos.end(), acompanamientos.begin(), acompanamientos.end());
        pedido(id, campos);
    }
    // The queue copies this node made: Tabla, Destino and Funcion of each, in order.
    Filas copias() {
        // Counts only Servicio 2 copies whose Origen is this node, in the order they were queued.
        return consultarFilas(base,
                              "SELECT Tabla, Destino, Funcion FROM COMUNICACIONES WHERE Servicio = "
                              "2 AND Origen = '" +
                                  std::string(kNodo) + "' ORDER BY ID");
    }
    // Each row of `sql` next to the content fields of the queue copies with that table code: a
    // copy holds the row's columns in order, a Null as an empty text.
    void esperarCopiasExactas(const std::string& sql, int tabla) {
        // Rows are paired with copies by position, so the query must order rows the same way the
        // copies were made.
        Filas filas = consultarFilas(base, sql);
        Filas copiasDeTabla = consultarFilas(
            base, "SELECT * FROM COMUNICACIONES WHERE Tabla = " + std::to_string(tabla) +
                      " AND Origen = '" + kNodo + "' ORDER BY ID");
        // ASSERT stops on a count mismatch before the loop indexes the copies.
        ASSERT_EQ(copiasDeTabla.size(), filas.size());
        for (size_t i = 0; i < filas.size(); ++i) {
            for (std::string& v : filas[i])
                if (v == "NULL") v = "";
            EXPECT_EQ(Fila(copiasDeTabla[i].begin() + 7,
                           copiasDeTabla[i].begin() + 7 + static_cast<long>(filas[i].size())),
                      filas[i]);
        }
    }
};

TEST_F(Domicilios, LineaConAcompanamientosYSusCopias) {
    // The quantity is 2, the note carries an apostrophe, and the side dishes are 12 and 15. The
    // empty field ends the list, so "99" is never read.
    pedido(1, {Variante("101"), Variante("2"), Variante("sin cebolla's"), Variante("Ana"),
               Variante("Calle 5"), Variante("3001234567"), Variante("12"), Variante("15"),
               Variante(""), Variante("99")});
    dao.aplicarComunicacion();
    EXPECT_EQ(funcionDe(1), "X");
    // The name is stored in upper case, and the phone fills both Telefono1 and IdDocumento.
    EXPECT_EQ(
        consultarFilas(base, "SELECT IdTercero, Nombre, Telefono1, IdDocumento FROM Terceros"),
        (Filas{{"1", "ANA", "3001234567", "3001234567"}}));
    // Worked numbers: 2 × 11900 = 23800; 23800 / 1.19 = 20000 for BImp, and 23800 − 20000 = 3800
    // for ImpVr. With an empty book the line goes to table 2002.
    EXPECT_EQ(consultarFilas(
                  base,
                  "SELECT IdMesa, CodigoAB, NombreProducto, Cantidad, Valor, Fecha, Hora, Mesero, "
                  "Nick, Estado, Concepto, Ok, DespCoc, Desp, Tdc, Tdm, Negocio, Tin, IdProducto, "
                  "Detalle, ImprCoc, ImprM, BImp, Impx, ImpVr, IdFactura, Tercero, Detalle2 FROM "
                  "Comandas"),
              (Filas{{"2002",
                      "101",
                      "Hamburguesa",
                      "2",
                      "23800",
                      "17/05/2023",
                      "14:05:33",
                      "Cliente Domicilios",
                      "Cliente Domicilios",
                      "Pendiente",
                      "Ventas",
                      "0",
                      "Y",
                      "X",
                      "0",
                      "0",
                      "Cocina",
                      "O",
                      "845",
                      "sin cebolla's",
                      " ",
                      "C",
                      "20000",
                      "IVA 19%",
                      "3800",
                      "0",
                      "1",
                      "0"}}));
    // NOMBREPRODUCTO holds the code of the product's own supply; Campo10 is past the end.
    EXPECT_EQ(consultarFilas(base,
                             "SELECT IDCOMANDA, NOMBREPRODUCTO, CODPRODUCTO, ACOMPANAMIENTO, "
                             "CODINSUMO, CANTIDAD, COSTO FROM ACOMPANAMIENTOS ORDER BY ID"),
              (Filas{{"1", "101", "101", "Papa's criollas", "12", "2", "800"},
                     {"1", "101", "101", "Ensalada", "15", "2", "500"}}));
    // The expected copy order is one code-12 copy, then the code-6 line, then one code-10 copy per
    // side dish.
    EXPECT_EQ(copias(), (Filas{{"12", kServidor, "A"},
                               {"6", kServidor, "A"},
                               {"10", kServidor, "A"},
                               {"10", kServidor, "A"}}));
    // Each copy's content fields must match its stored row exactly.
    esperarCopiasExactas("SELECT * FROM Comandas", 6);
    esperarCopiasExactas("SELECT * FROM ACOMPANAMIENTOS ORDER BY ID", 10);
}

TEST_F(Domicilios, AcompanamientosHastaElPrimerCampoVacioOElFinDelRegistro) {
    // 33 copies of "15" fill Campo7 to Campo39.
    std::vector<Variante> todos(33, Variante("15"));  // Campo7 .. Campo39
    // A value in Campo40 must not be read as a 34th side dish.
    todos.push_back(Variante("9001"));                // Campo40: the server's id of the row
    struct Caso {
        const char* nombre;
        std::vector<Variante> campos;  // from Campo7 on
        std::vector<std::string> codigos;
    } casos[] = {
        {"ninguno", {}, {}},
        {"un Null termina la lista", {Variante("12"), Variante::nulo(), Variante("15")}, {"12"}},
        {"todos los campos", todos, std::vector<std::string>(33, "15")},
    };
    // Both tables are cleared so each case can reuse id 1 and counts only its own side dishes.
    for (const auto& c : casos) {
        base.ejecutar("DELETE FROM ACOMPANAMIENTOS");
        base.ejecutar("DELETE FROM COMUNICACIONES");
        pedidoDe(1, "Ana", "300", c.campos);
        dao.aplicarComunicacion();
        EXPECT_EQ(funcionDe(1), "X") << c.nombre;
        EXPECT_EQ(columna("SELECT CODINSUMO FROM ACOMPANAMIENTOS ORDER BY ID", "CODINSUMO"),
                  c.codigos)
            << c.nombre;
    }
}

// A customer's orders gather on its open table; an order without a full customer has none; an
// unknown product drops the line but keeps the customer.
TEST_F(Domicilios, ClientesYMesas) {
    // Ana and Ana Maria share phone 300, so they become one customer, id 1, named "ANA MARIA",
    // with both lines on table 2002. Beto gets 2003, and the order with no name gets table 2004
    // with Tercero 0.
    pedidoDe(1, "Ana", "300");
    pedidoDe(2, "Beto", "400");
    pedidoDe(3, "Ana Maria", "300");
    pedido(4, {Variante("101"), Variante("1"), Variante(""), Variante(""), Variante("Calle 9"),
               Variante("500")});
    // Product 999 does not exist, so no line is written, but Ceci is still saved as a customer.
    pedido(5, {Variante("999"), Variante("1"), Variante(""), Variante("Ceci"), Variante("Calle 1"),
               Variante("600")});
    dao.aplicarComunicacion();
    EXPECT_EQ(consultarFilas(base, "SELECT IdMesa, Tercero FROM Comandas ORDER BY IdComanda"),
              (Filas{{"2002", "1"}, {"2003", "2"}, {"2002", "1"}, {"2004", "0"}}));
    EXPECT_EQ(consultarFilas(base, "SELECT Nombre, Telefono1 FROM Terceros ORDER BY IdTercero"),
              (Filas{{"ANA MARIA", "300"}, {"BETO", "400"}, {"CECI", "600"}}));
    for (long id = 1; id <= 5; ++id) EXPECT_EQ(funcionDe(id), "X");
}

TEST_F(Domicilios, CuentaYNotaDeDomicilio) {
    // Ana, document 300, becomes customer 1 with two pending lines on table 2005.
    ejecutarTodas({
        "INSERT INTO Terceros (IdDocumento, Nombre, Telefono1) VALUES ('300', 'ANA', '300')",
        "INSERT INTO Comandas (IdMesa, Estado, Tercero, Concepto, NombreProducto) VALUES "
        "('2005', 'Pendiente', '1', 'Ventas', 'Hamburguesa')",
        "INSERT INTO Comandas (IdMesa, Estado, Tercero, Concepto, NombreProducto) VALUES "
        "('2005', 'Pendiente', '1', 'Ventas', 'Gaseosa')",
    });
    // Only the first 50 of these 80 characters are expected in Detalle1 of the table's first line.
    const std::string nota = "Porteria 2, timbre 'B': " + std::string(56, '.');  // 80 characters
    // A bill for customer 300 adds an "Impresion Cuenta" line with Concepto "Impresion" on her
    // table; the same request for unknown 999 adds nothing.
    pedido(1, {Variante("300"), Variante("Impresion Cuenta")});
    pedido(2, {Variante("999"), Variante("Impresion Cuenta")});
    pedido(3, {Variante("300"), Variante("Detalle domicilio"), Variante(nota)});
    // An empty note leaves the earlier note in place.
    pedido(4, {Variante("300"), Variante("Detalle domicilio"), Variante("")});
    pedido(5, {Variante("999"), Variante("Detalle domicilio"), Variante("otra")});
    dao.aplicarComunicacion();
    EXPECT_EQ(consultarFilas(base,
                             "SELECT IdMesa, NombreProducto, Concepto, Fecha, Hora, Mesero, "
                             "ImprM, Detalle1 FROM Comandas ORDER BY IdComanda"),
              (Filas{{"2005", "Hamburguesa", "Ventas", "NULL", "NULL", "NULL", "NULL",
                      nota.substr(0, 50)},
                     {"2005", "Gaseosa", "Ventas", "NULL", "NULL", "NULL", "NULL", "NULL"},
                     {"2005", "Impresion Cuenta", "Impresion", "17/05/2023", "14:05:33",
                      "Cliente Domicilios", "X", "NULL"}}));
    // None of these commands queues a copy for the server.
    EXPECT_TRUE(copias().empty());
    for (long id = 1; id <= 5; ++id) EXPECT_EQ(funcionDe(id), "X");
}

TEST_F(Domicilios, LineaImpresaSoloPorSuNumero) {
    // Two lines, ids 1 and 2, both marked "C".
    ejecutarTodas({"INSERT INTO Comandas (IdMesa, ImprM) VALUES ('2005', 'C')",
                   "INSERT INTO Comandas (IdMesa, ImprM) VALUES ('2005', 'C')"});
    struct Caso {
        Variante idComanda;
        Fila marcas;  // ImprM of lines 1 and 2 afterwards
    } casos[] = {
        {Variante("2 OR 1=1"), {"C", "C"}},
        {Variante("abc"), {"C", "C"}},
        {Variante::nulo(), {"C", "C"}},
        {Variante("2"), {"C", "E"}},
    };
    // The id grows each pass, so every command is a new queue row.
    long id = 0;
    for (const auto& c : casos) {
        // Only a plain number naming an existing line sets its ImprM to "E"; "2 OR 1=1", "abc" and
        // Null change nothing.
        encolar(++id, 2, 22, "E", {c.idComanda});
        dao.aplicarComunicacion();
        EXPECT_EQ(columna("SELECT ImprM FROM Comandas ORDER BY IdComanda", "ImprM"), c.marcas)
            << c.idComanda;
        EXPECT_EQ(funcionDe(id), "X");
    }
}

// With every delivery table open, a new customer's line waits in the queue, also after a
// positional copy has put the pass in continue-on-error mode; a bill for a customer without a
// table has nothing to print and is only marked.
TEST_F(Domicilios, SinMesaLibreLaLineaEsperaEnLaCola) {
    // Every delivery table gets a pending line of its own customer, inside one transaction.
    Transaccion transaccion(base);
    for (int mesa = 2001; mesa <= 3000; ++mesa)
        base.ejecutar(
            "INSERT INTO Comandas (IdMesa, Estado, Tercero, Concepto) VALUES (?, 'Pendiente', ?, "
            "'Ventas')",
            {Variante(std::to_string(mesa)), Variante(std::to_string(mesa))});
    // Eva has document 9 but owns no table.
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre, Telefono1) VALUES ('9', 'EVA', '9')");
    transaccion.confirmar();
    const auto lineas = [&] { return base.consultar("SELECT * FROM Comandas").RecordCount(); };
    // The second pass first enqueues a table-8 row, which the overview above describes as putting
    // the pass in continue-on-error mode.
    for (bool trasUnaCopia : {false, true}) {
        base.ejecutar("DELETE FROM COMUNICACIONES");
        if (trasUnaCopia) encolar(1, 2, 8, "A", {Variante("1"), Variante("101")});
        // Eva's bill finds no table, so it is only marked "X".
        pedido(2, {Variante("9"), Variante("Impresion Cuenta")});
        pedidoDe(3, "Ana", "300", {Variante("12")});
        // The pass must stop on Ana's order (row 3, table 22) with error kSinMesaDomicilio.
        try {
            dao.aplicarComunicacion();
            ADD_FAILURE() << "the pass should have stopped";
        } catch (const ErrorAplicacion& e) {
            EXPECT_EQ(e.idFila(), 3);
            EXPECT_EQ(e.tabla(), 22);
            EXPECT_EQ(e.numero(), DAO_Conexion::kSinMesaDomicilio);
        }
        EXPECT_EQ(funcionDe(2), "X");
        EXPECT_EQ(funcionDe(3), "A");
        // Still 1000 lines, so Ana's line was not written.
        EXPECT_EQ(lineas(), 1000);
        // Only Eva remains, so the customer created for Ana was undone.
        EXPECT_EQ(base.consultar("SELECT * FROM Terceros").RecordCount(), 1);  // Ana undone
    }
    base.ejecutar("UPDATE Comandas SET Estado = 'Cancelado' WHERE IdMesa = '2718'");
    dao.aplicarComunicacion();
    EXPECT_EQ(funcionDe(3), "X");
    EXPECT_EQ(columna("SELECT IdMesa FROM Comandas WHERE IdComanda = 1001", "IdMesa"),
              std::vector<std::string>{"2718"});
}
