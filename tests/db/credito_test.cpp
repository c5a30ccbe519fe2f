/*
 * Tests for crediting a customer account, both from rows in the incoming queue and through a
 * direct RegistrarCredito call. SetUp fixes the clock and seeds one Comandas row and two
 * customers. libro and caja read the CxPg and ComanCyG tables as text rows. esperarCopias matches
 * the copies queued for the server against those tables. A queue test enqueues a row, runs
 * dao.aplicarComunicacion and then checks that funcionDe reports the row as "X" or leaves it as
 * "A".
 */
#include <gtest/gtest.h>

#include "apoyo/cola_entrante.h"
#include "apoyo/filas_de_texto.h"
#include "comun/fechas.h"
#include "comun/reloj.h"

// Business date 17/05/2023, 14:05:33 by the clock; Ana (document CC-1) and Beto (no document).
class Credito : public ColaEntrante {
  protected:
    void SetUp() override {
        ColaEntrante::SetUp();
        // With the clock fixed, every row written gets Fecha "17/05/2023" and Hora "14:05.33" in
        // CxPg but "14:05:33" in ComanCyG.
        Reloj::fijar(*serialDeFecha({2023, 5, 17, 14, 5, 33}));
        // Ana can be found by document CC-1; Beto's document is empty, so only the direct call,
        // which takes an id, reaches him.
        ejecutarTodas({
            "INSERT INTO Comandas (NombreProducto, Fecha) VALUES ('Registro de Control', "
            "'17/05/2023')",
            "INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('CC-1', 'Ana')",
            "INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('', 'Beto')",
        });
    }
    // The column order here is the order of every expected libro row below, and a Null cell reads
    // as the text "NULL".
    Filas libro() {
        return consultarFilas(base,
                              "SELECT IdEmpleado, NombreProducto, Nombre, Cantidad, Valor, Fecha, "
                              "Hora, Estado, Concepto, Ok, IdProducto, Supervisor, IdFactura, "
                              "Codigo, Tercero, FechaPago FROM CxPg");
    }
    // Reads the cash movements, in the same column order as the expected caja rows.
    Filas caja() {
        return consultarFilas(base,
                              "SELECT NombreProducto, Cantidad, Valor, Fecha, Especie, Mesero, "
                              "Estado, Hora, Ok, Concepto, Usuario, Detalle, IdFactura FROM "
                              "ComanCyG");
    }
    // Tabla of each copy queued for the server, and whether its fields hold `tabla`'s row.
    void esperarCopias(const std::vector<std::pair<int, std::string>>& esperadas) {
        // ORDER BY ID makes the copies come back in the order they were queued, which is the order
        // the expectations list them in.
        Filas copias = consultarFilas(
            base, "SELECT * FROM COMUNICACIONES WHERE Destino = '000000000000000' ORDER BY ID");
        // ASSERT stops the helper on a count mismatch, so the indexing below stays in range.
        ASSERT_EQ(copias.size(), esperadas.size());
        for (size_t i = 0; i < copias.size(); ++i) {
            // Column 2 of a queue row holds the table code, for example 11 for a CxPg copy.
            EXPECT_EQ(copias[i][2], std::to_string(esperadas[i].first));
            // Only the first row of each table is read, so each table named in the expectations
            // must hold exactly one row.
            Fila fila = consultarFilas(base, "SELECT * FROM " + esperadas[i].second)[0];
            // A copy stores a Null as empty text, so the table row is normalized the same way
            // before comparing.
            for (std::string& v : fila)
                if (v == "NULL") v = "";
            // Content fields start at column 7, and only as many are compared as the table row has
            // columns.
            EXPECT_EQ(Fila(copias[i].begin() + 7, copias[i].begin() + 7 + fila.size()), fila);
        }
    }
};

TEST_F(Credito, AbonoRemotoSiempreRestaDeLaCuenta) {
    // Both signs are expected to give Valor -50000, so the sign of the incoming value is not kept.
    for (const char* valor : {"50000", "-50000"}) {
        // Clearing both tables lets each pass check exactly one ledger row and one copy.
        base.ejecutar("DELETE FROM CxPg");
        base.ejecutar("DELETE FROM COMUNICACIONES");
        encolar(1, 2, 111, "A", {Variante("CC-1"), Variante(valor)});
        dao.aplicarComunicacion();
        // "X" marks the queue row as applied.
        EXPECT_EQ(funcionDe(1), "X");
        EXPECT_EQ(libro(), (Filas{{"1", "Cuenta Por Pagar", "Ana", "1", "-50000", "17/05/2023",
                                   "14:05.33", "Pendiente", "Abono Remoto", "0", "NC",
                                   "Registro Remoto", "1", "0", "CC-1", "NULL"}}))
            << valor;
        // A remote credit writes no cash movement.
        EXPECT_TRUE(caja().empty());
        esperarCopias({{11, "CxPg"}});
    }
}

TEST_F(Credito, UnDocumentoQueNoNombraANadieNoRegistraNada) {
    // An unknown document and an empty one must both be skipped, yet still be marked as applied.
    for (const char* documento : {"CC-9", ""}) {
        encolar(1, 2, 111, "A", {Variante(documento), Variante("50000")});
        dao.aplicarComunicacion();
        EXPECT_EQ(funcionDe(1), "X") << documento;
        // Clearing the queue lets the next pass enqueue id 1 again.
        base.ejecutar("DELETE FROM COMUNICACIONES");
    }
    EXPECT_TRUE(libro().empty());  // Beto, who has no document, is not credited either
}

TEST_F(Credito, UnValorQueNoEsNumeroDejaLaFilaPendiente) {
    encolar(1, 2, 111, "A", {Variante("CC-1"), Variante("cincuenta")});
    // A value that is not a number stops the pass with error 13, and the row stays "A" so it can
    // be applied later.
    EXPECT_EQ(numeroDeError([&] { dao.aplicarComunicacion(); }), 13);
    EXPECT_EQ(funcionDe(1), "A");
    EXPECT_TRUE(libro().empty());
}

// Traced into the rows below: id 2 gives IdEmpleado "2" and Nombre "Beto", 30000 becomes Valor
// -30000 in CxPg but 30000 in ComanCyG, 7.5f becomes Codigo "7.5", and "Caja 1" becomes the cash
// Usuario.
TEST_F(Credito, PagoEnEfectivoConSuMovimientoDeCaja) {
    EXPECT_TRUE(dao.RegistrarCredito(2, "Caja 1", 30000, "Pago en caja", "Efectivo", Variante(""),
                                     7.5f, "20/05/2023"));
    EXPECT_EQ(libro(), (Filas{{"2", "Cuenta Por Pagar", "Beto", "1", "-30000", "17/05/2023",
                               "14:05.33", "Pendiente", "Pago en caja", "0", "Efectivo",
                               "Registro Remoto", "0", "7.5", "0", "20/05/2023"}}));
    EXPECT_EQ(caja(), (Filas{{"Cuenta Por Pagar", "1", "30000", "17/05/2023", "Efectivo", "Beto 2",
                              "Cancelado", "14:05:33", "", "Pago Proveedores", "Caja 1",
                              "Pago en caja", ""}}));
    // Two copies in this order: code 11 holding the CxPg row, then code 9 holding the ComanCyG
    // row.
    esperarCopias({{11, "CxPg"}, {9, "ComanCyG"}});
}
