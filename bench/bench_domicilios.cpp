// The apply pass over 1,000 delivery order lines (code 22) with two side dishes each, from 250
// customers, when Comandas already holds 1,000 and 100,000 lines: the lookups of a customer's
// table must not read the order book.

#include <benchmark/benchmark.h>

#include <string>

#include "ado/conexion.h"
#include "ado/transaccion.h"
#include "base_nueva.h"
#include "comun/interfaz.h"
#include "db/dao_conexion.h"

namespace {

constexpr int kLineas = 1000;
constexpr int kLineasPorCliente = 4;
constexpr int kProductos = 20;

void catalogo(Conexion& c) {
    c.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '0000012345')");
    c.ejecutar(
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Codigo Sucursales y Agencias', "
        "'00001')");
    c.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION, Vr) VALUES ('Impuesto1', 'IVA 19%', 19)");
    c.ejecutar(
        "INSERT INTO Comandas (NombreProducto, Fecha) VALUES ('Registro de Control', "
        "'17/05/2023')");
    for (int p = 0; p < kProductos; ++p) {
        const Variante codigo(std::to_string(101 + p));
        c.ejecutar(
            "INSERT INTO Productos (CodigoAB, NombreProducto, Negocio, PrecioUnidad, Impx) VALUES "
            "(?, ?, 'Cocina', 11900, 1)",
            {codigo, Variante("Plato " + codigo.texto())});
        c.ejecutar("INSERT INTO Insumos (Codigo, Nombre, Costo) VALUES (?, ?, 4000)",
                   {codigo, Variante("Plato " + codigo.texto())});
    }
    c.ejecutar("INSERT INTO Insumos (Codigo, Nombre, Costo) VALUES ('12', 'Papas', 800)");
    c.ejecutar("INSERT INTO Insumos (Codigo, Nombre, Costo) VALUES ('15', 'Ensalada', 500)");
}

// Settled history: restaurant tables 1 to 40, and delivery tables 2002 to 2500 of past customers.
void historia(Conexion& c, long lineas) {
    for (long n = 0; n < lineas; ++n) {
        const bool domicilio = n % 5 == 0;
        const long mesa = domicilio ? 2002 + (n / 5) % 499 : 1 + n % 40;
        c.ejecutar(
            "INSERT INTO Comandas (IdMesa, CodigoAB, NombreProducto, Cantidad, Valor, Fecha, "
            "Estado, Concepto, Tercero) VALUES (?, '101', 'Plato 101', 1, 11900, #2023/05/16#, "
            "'Cancelado', 'Ventas', ?)",
            {Variante(std::to_string(mesa)),
             Variante(std::to_string(domicilio ? 100000 + n % 5000 : 0))});
    }
}

void pedidos(Conexion& c) {
    for (int n = 0; n < kLineas; ++n) {
        const int cliente = n / kLineasPorCliente;
        c.ejecutar(
            "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
            "Campo1, Campo2, Campo3, Campo4, Campo5, Campo6, Campo7, Campo8, Campo40) VALUES (2, "
            "22, '000000000000000', '000001234500001', 'A', TRUE, ?, '2', 'sin cebolla', ?, "
            "'Calle 5', ?, '12', '15', ?)",
            {Variante(std::to_string(101 + n % kProductos)),
             Variante("Cliente " + std::to_string(cliente)),
             Variante(std::to_string(3000000000L + cliente)), Variante(std::to_string(n))});
    }
}

std::string prepararBase(long lineasPrevias) {
    const std::string ruta = baseNueva("domicilios-" + std::to_string(lineasPrevias));
    Conexion c;
    c.abrir(ruta);
    Transaccion transaccion(c);
    catalogo(c);
    historia(c, lineasPrevias);
    pedidos(c);
    transaccion.confirmar();
    return ruta;
}

void BM_PasadaDePedidosDeDomicilio(benchmark::State& estado) {
    for (auto _ : estado) {
        estado.PauseTiming();
        const std::string ruta = prepararBase(estado.range(0));
        InterfazMuda interfaz;
        DAO_Conexion dao(interfaz);
        dao.setDataFile(ruta);
        dao.conectar();
        dao.ajustes() = {
            .gFechaSistema = "2023-05-17", .gIdCliente = "0000012345", .gRegimen = "Comun"};
        estado.ResumeTiming();
        dao.aplicarComunicacion();
    }
    estado.SetItemsProcessed(estado.iterations() * kLineas);
}
BENCHMARK(BM_PasadaDePedidosDeDomicilio)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
