/*
 * Tests how dao.getMesaDomicilio picks a delivery table between 2001 and 3000 from the Comandas
 * lines already present, and how setCuentaMesa writes a restaurant line and queues its copy.
 * agregarLineas seeds Comandas from LineaPrevia records inside one transaction.
 * ocuparTodasLasMesas uses it to leave every delivery table pending.
 */
#include <gtest/gtest.h>

#include "ado/transaccion.h"
#include "apoyo/cola_entrante.h"
#include "apoyo/filas_de_texto.h"
#include "comun/fechas.h"
#include "comun/regional.h"
#include "comun/reloj.h"

namespace {

// One Comandas line to seed. The concepto defaults to "Ventas", and a case below shows that lines
// with other concepts are ignored when a table is picked.
struct LineaPrevia {
    std::string mesa;
    std::string estado;
    long tercero;
    std::string concepto = "Ventas";
};

}  // namespace

class Cuentas : public ColaEntrante {
  protected:
    void agregarLineas(const std::vector<LineaPrevia>& lineas) {
        // Wraps all the inserts in one transaction that is committed at the end, which keeps the
        // 1000-line seed in a single commit.
        Transaccion transaccion(base);
        for (const LineaPrevia& l : lineas)
            base.ejecutar(
                "INSERT INTO Comandas (IdMesa, Estado, Tercero, Concepto) VALUES (?, ?, ?, ?)",
                {Variante(l.mesa), Variante(l.estado), Variante(std::to_string(l.tercero)),
                 Variante(l.concepto)});
        transaccion.confirmar();
    }
    // A pending sales line of its own customer on every delivery table, 2001 to 3000.
    void ocuparTodasLasMesas() {
        std::vector<LineaPrevia> lineas;
        // Each table's customer id equals the table number, so customer 2400 owns table 2400, as
        // the test below relies on.
        for (int mesa = 2001; mesa <= 3000; ++mesa)
            lineas.push_back({std::to_string(mesa), "Pendiente", mesa});
        agregarLineas(lineas);
    }
};

TEST_F(Cuentas, MesaDeDomicilio) {
    // Each case gives the lines already present and the table expected for customer 7. For
    // example, an empty book gives 2002, 7's own pending 2005 keeps 2005, a cancelled 2005 with 8
    // pending on 2010 gives 2011, and with 3000, 2001 and 2002 pending the lowest table without a
    // pending line, 2003, is expected.
    struct Caso {
        const char* nombre;
        std::vector<LineaPrevia> lineas;
        int mesa;  // of customer 7
    } casos[] = {
        {"libro vacio", {}, 2002},
        {"mesa abierta", {{"2005", "Pendiente", 7}, {"2010", "Pendiente", 8}}, 2005},
        {"cuenta saldada", {{"2005", "Cancelado", 7}, {"2010", "Pendiente", 8}}, 2011},
        {"mesa que no es numero", {{"Barra", "Pendiente", 7}}, 2001},
        {"otros conceptos no cuentan", {{"2040", "Pendiente", 8, "Impresion"}}, 2002},
        {"tras 2999", {{"2999", "Cancelado", 8}}, 3000},
        {"3000 en uso: la mas baja sin pendientes",
         {{"3000", "Pendiente", 8},
          {"2999", "Cancelado", 9},
          {"2001", "Pendiente", 10},
          {"2002", "Pendiente", 11},
          {"2003", "Cancelado", 12}},
         2003},
    };
    for (const auto& c : casos) {
        // Each case starts from an empty Comandas.
        base.ejecutar("DELETE FROM Comandas");
        agregarLineas(c.lineas);
        EXPECT_EQ(dao.getMesaDomicilio(7), c.mesa) << c.nombre;
    }
}

TEST_F(Cuentas, ConTodasLasMesasOcupadasNoHayMesaHastaQueUnaSeSalde) {
    ocuparTodasLasMesas();
    // With all 1000 tables pending, a customer without one gets error kSinMesaDomicilio.
    EXPECT_EQ(numeroDeError([&] { dao.getMesaDomicilio(7); }), DAO_Conexion::kSinMesaDomicilio);
    EXPECT_EQ(dao.getMesaDomicilio(2400), 2400);  // a customer with an open table keeps it
    // Cancelling the only line on 2718 frees that table for customer 7.
    base.ejecutar("UPDATE Comandas SET Estado = 'Cancelado' WHERE IdMesa = '2718'");
    EXPECT_EQ(dao.getMesaDomicilio(7), 2718);
}

// The line written on a table of the restaurant, with texts that carry apostrophes and a regional
// decimal comma, and its echo to the server exactly as stored.
TEST_F(Cuentas, LineaEnUnaMesaYSuCopiaParaElServidor) {
    // A comma separator makes Cantidad 1.5 read back as "1,5" and valor 12500.5 as "12500,5".
    Regional::setSeparadorDecimal(',');
    // The fixed clock gives Hora "21:30:00".
    Reloj::fijar(*serialDeFecha({2023, 5, 17, 21, 30, 0}));
    clsComandas linea;
    linea.CodigoAB = "101";
    linea.NombreProducto = "Pollo O'Higgins";
    linea.Cantidad = 1.5;
    linea.valor = 12500.5;
    linea.Fecha = *serialDeFecha({2023, 5, 17});
    linea.Mesero = "D'Artagnan";
    linea.nick = "dar";
    linea.Negocio = "Cocina";
    linea.Detalle = "bien 'asado'";
    // BImp 10504.5 and ImpVr 1995.5 are expected back as "10504" and "1996".
    linea.BImp = 10504.5;
    linea.ImpVr = 1995.5;
    // Table "5" becomes IdMesa, and 4 becomes Detalle2 in the row below.
    dao.setCuentaMesa(linea, {}, "5", 4);
    EXPECT_EQ(consultarFilas(base,
                             "SELECT IdMesa, NombreProducto, Cantidad, Valor, Hora, Mesero, "
                             "Detalle, BImp, Impx, ImpVr, Tercero, Detalle2 FROM Comandas"),
              (Filas{{"5", "Pollo O'Higgins", "1,5", "12500,5", "21:30:00", "D'Artagnan",
                      "bien 'asado'", "10504", " ", "1996", "0", "4"}}));
    // Null cells are turned into empty text because the copy holds Nulls that way.
    Filas comanda = consultarFilas(base, "SELECT * FROM Comandas");
    for (std::string& v : comanda[0])
        if (v == "NULL") v = "";
    // Comandas copies carry table code 6.
    Filas copia = consultarFilas(base, "SELECT * FROM COMUNICACIONES WHERE Tabla = 6");
    ASSERT_EQ(copia.size(), 1u);
    // The copy's fields from column 7 on must equal the stored row column for column.
    EXPECT_EQ(Fila(copia[0].begin() + 7, copia[0].begin() + 7 + comanda[0].size()), comanda[0]);
}
