// The database layer's own costs: a queue row INSERT beside the same statement run straight
// through SQLite, reading a 1,000-row snapshot, and adding a row through an updatable set on a
// small and on a big table.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "ado/conexion.h"
#include "ado/funciones_jet.h"
#include "ado/transaccion.h"
#include "base_nueva.h"

namespace {

// An outbound queue row of 46 written columns, as the queue writes one, unique per call.
std::string filaDeCola(long n) {
    std::string columnas = "Servicio, Tabla, Origen, Destino, Funcion",
                valores = "2, 12, '000001234500001', '000000000000000', 'A'";
    for (int i = 1; i <= 40; ++i) {
        columnas += ", Campo" + std::to_string(i);
        valores += ", 'valor " + std::to_string(n) + "-" + std::to_string(i) + "'";
    }
    return "INSERT INTO comunicaciones (" + columnas + ") VALUES (" + valores + ") ";
}

void BM_ComandoInsertFilaDeCola(benchmark::State& estado) {
    Conexion c;
    c.abrir(baseNueva("ado-capa"));
    long n = 0;
    for (auto _ : estado) c.ejecutar(filaDeCola(++n));
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_ComandoInsertFilaDeCola)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: the same text prepared each time straight through SQLite's C API, on a connection
// set up the same way (WAL, synchronous=FULL, the JET collation the schema's indexes use).
void BM_SqliteDirectoInsertFilaDeCola(benchmark::State& estado) {
    const std::string ruta = baseNueva("ado-directo");
    sqlite3* db = nullptr;
    sqlite3_open_v2(ruta.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    registrarFuncionesJet(db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    long n = 0;
    for (auto _ : estado) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, filaDeCola(++n).c_str(), -1, &s, nullptr);
        if (sqlite3_step(s) != SQLITE_DONE) estado.SkipWithError(sqlite3_errmsg(db));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_SqliteDirectoInsertFilaDeCola)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_QueryInstantaneaDeMilFilas(benchmark::State& estado) {
    Conexion c;
    c.abrir(baseNueva("ado-instantanea"));
    Transaccion transaccion(c);
    for (long n = 0; n < 1000; ++n) c.ejecutar(filaDeCola(n));
    transaccion.confirmar();
    for (auto _ : estado) {
        Recordset rs = c.consultar("SELECT * FROM COMUNICACIONES");
        benchmark::DoNotOptimize(rs.RecordCount());
    }
    estado.SetItemsProcessed(estado.iterations() * 1000);
}
BENCHMARK(BM_QueryInstantaneaDeMilFilas)->Unit(benchmark::kMillisecond);

// Opening MovInv by name and adding one row must not read the table.
void BM_ActualizableAgregarUnaFila(benchmark::State& estado) {
    Conexion c;
    c.abrir(baseNueva("ado-actualizable-" + std::to_string(estado.range(0))));
    Transaccion transaccion(c);
    for (long n = 0; n < estado.range(0); ++n)
        c.ejecutar(
            "INSERT INTO MovInv (Codigo, Nombre, Cantidad, Fecha) VALUES (?, 'Papa', 1, "
            "#2024/03/05#)",
            {Variante(std::to_string(n))});
    transaccion.confirmar();
    for (auto _ : estado) {
        Recordset rs = c.abrirActualizable("MovInv");
        rs.AddNew();
        rs.Fields("Codigo").setValue(Variante("101"));
        rs.Fields("Cantidad").setValue(Variante("2.5"));
        rs.Update();
    }
    estado.SetItemsProcessed(estado.iterations());
}
BENCHMARK(BM_ActualizableAgregarUnaFila)
    ->Arg(100)
    ->Arg(100000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
