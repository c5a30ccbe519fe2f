// The apply pass over 10,000 positional copies into MovInv, when MovInv is empty and when it
// already holds 100,000 rows: the target table must not be read per row.

#include <benchmark/benchmark.h>

#include <string>

#include "ado/conexion.h"
#include "base_nueva.h"
#include "comun/interfaz.h"
#include "db/dao_conexion.h"

namespace {

constexpr int kFilasDeCola = 10000;

std::string prepararBase(long movimientosPrevios) {
    const std::string ruta = baseNueva("aplicar-" + std::to_string(movimientosPrevios));
    Conexion c;
    c.abrir(ruta);
    c.iniciarTransaccion();
    c.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '0000012345')");
    c.ejecutar(
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Codigo Sucursales y Agencias', "
        "'00001')");
    for (long n = 0; n < movimientosPrevios; ++n)
        c.ejecutar(
            "INSERT INTO MovInv (Codigo, Nombre, Cantidad, Fecha, NumeroRR) VALUES (?, 'Papa', 1, "
            "#2024/03/05#, ?)",
            {Variante(std::to_string(n % 500)), Variante(std::to_string(n))});
    for (int n = 0; n < kFilasDeCola; ++n)
        c.ejecutar(
            "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
            "Campo2, Campo3, "
            "Campo4, Campo7, Campo8, Campo18) VALUES (2, 8, '000001234500002', '000001234500001', "
            "'A', TRUE, "
            "'101', 'Papa criolla', 'Remision', '05/03/2024', '2.5', ?)",
            {Variante(std::to_string(n))});
    c.confirmarTransaccion();
    return ruta;
}

void BM_PasadaDeCopiasPosicionales(benchmark::State& estado) {
    for (auto _ : estado) {
        estado.PauseTiming();
        const std::string ruta = prepararBase(estado.range(0));
        InterfazMuda interfaz;
        DAO_Conexion dao(interfaz);
        dao.setDataFile(ruta);
        dao.conectar();
        estado.ResumeTiming();
        dao.aplicarComunicacion();
    }
    estado.SetItemsProcessed(estado.iterations() * kFilasDeCola);
}
BENCHMARK(BM_PasadaDeCopiasPosicionales)
    ->Arg(0)
    ->Arg(100000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
