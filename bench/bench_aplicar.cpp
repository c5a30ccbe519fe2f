// The apply pass over 10,000 positional copies into MovInv, when MovInv is empty and when it
// already holds 100,000 rows (the target table must not be read per row); beside it the floor,
// SQLite inserting the same rows in one transaction; and the wait of a point of sale that writes
// an order line every 10 ms while such a pass runs.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ado/conexion.h"
#include "ado/funciones_jet.h"
#include "ado/transaccion.h"
#include "base_nueva.h"
#include "comun/interfaz.h"
#include "db/dao_conexion.h"

namespace {

constexpr int kFilasDeCola = 10000;

std::string prepararBase(long movimientosPrevios) {
    const std::string ruta = baseNueva("aplicar-" + std::to_string(movimientosPrevios));
    Conexion c;
    c.abrir(ruta);
    Transaccion t(c);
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
    t.confirmar();
    return ruta;
}

// Every pending row, pass after pass (a pass gives the others their turn after 500 ms).
void aplicarTodo(DAO_Conexion& dao) {
    while (dao.aplicarComunicacion()) {
    }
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
        aplicarTodo(dao);
    }
    estado.SetItemsProcessed(estado.iterations() * kFilasDeCola);
}
BENCHMARK(BM_PasadaDeCopiasPosicionales)
    ->Arg(0)
    ->Arg(100000)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the same 10,000 rows inserted into MovInv straight through SQLite's C API, one
// prepared statement and one transaction, on a connection set up as ours (WAL, synchronous=FULL,
// the JET collation of the text columns).
void BM_SqliteDirectoMismasFilas(benchmark::State& estado) {
    for (auto _ : estado) {
        estado.PauseTiming();
        const std::string ruta = baseNueva("aplicar-directo");
        sqlite3* db = nullptr;
        sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        registrarFuncionesJet(db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO MovInv (Codigo, Nombre, Concepto, Fecha, Cantidad, "
                           "NumeroRR) VALUES ('101', 'Papa criolla', 'Remision', '2024-03-05', "
                           "2.5, ?)",
                           -1, &s, nullptr);
        estado.ResumeTiming();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int n = 0; n < kFilasDeCola; ++n) {
            const std::string numero = std::to_string(n);
            sqlite3_bind_text(s, 1, numero.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s) != SQLITE_DONE) estado.SkipWithError(sqlite3_errmsg(db));
            sqlite3_reset(s);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        estado.PauseTiming();
        sqlite3_finalize(s);
        sqlite3_close_v2(db);
        borrarBase(ruta);
        estado.ResumeTiming();
    }
    estado.SetItemsProcessed(estado.iterations() * kFilasDeCola);
}
BENCHMARK(BM_SqliteDirectoMismasFilas)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The point of sale on its own connection, in its own thread, writes an order line every 10 ms
// (each its own BEGIN IMMEDIATE ... COMMIT, with the layer's busy time-out) while the pass runs:
// how long it waits for the database, at most and at the median.
void BM_EsperaDelPuntoDeVentaDuranteUnaPasada(benchmark::State& estado) {
    std::vector<double> esperas;
    for (auto _ : estado) {
        estado.PauseTiming();
        const std::string ruta = prepararBase(0);
        InterfazMuda interfaz;
        DAO_Conexion dao(interfaz);
        dao.setDataFile(ruta);
        dao.conectar();
        std::atomic<bool> pasadaTerminada = false;
        std::thread puntoDeVenta([&] {
            Conexion pos;
            pos.abrir(ruta);
            for (long n = 0; !pasadaTerminada; ++n) {
                const auto antes = std::chrono::steady_clock::now();
                Transaccion t(pos);
                pos.ejecutar(
                    "INSERT INTO Comandas (IdMesa, NombreProducto, Cantidad, Valor, Estado, "
                    "Concepto) VALUES ('12', ?, 1, 9000, 'Pendiente', 'Ventas')",
                    {Variante("plato " + std::to_string(n))});
                t.confirmar();
                esperas.push_back(std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - antes)
                                      .count());
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        estado.ResumeTiming();
        aplicarTodo(dao);
        estado.PauseTiming();
        pasadaTerminada = true;
        puntoDeVenta.join();
        borrarBase(ruta);
        estado.ResumeTiming();
    }
    std::sort(esperas.begin(), esperas.end());
    estado.counters["espera_max_ms"] = esperas.empty() ? 0 : esperas.back();
    estado.counters["espera_mediana_ms"] = esperas.empty() ? 0 : esperas[esperas.size() / 2];
    estado.counters["escrituras_pv"] = static_cast<double>(esperas.size());
    estado.SetItemsProcessed(estado.iterations() * kFilasDeCola);
}
BENCHMARK(BM_EsperaDelPuntoDeVentaDuranteUnaPasada)
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
