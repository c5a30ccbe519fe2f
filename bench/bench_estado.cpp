// The operator's views with 1,000 branches (20 clients of 50), each with what a relay sees of a
// busy day: its requests, its health, refusals, 20 rows waiting for it (half handed out) and
// 200 acknowledged rows kept for their retention. /estado.json and /metrics, read from the store
// and written, each within 200 ms; the page alike.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "servidor/almacen_sqlite.h"
#include "servidor/seguimiento_nodos.h"
#include "servidor/vistas_estado.h"

namespace {

constexpr double kAhora = 1.7e9;
constexpr int kNodos = 1000;

std::string nodo(int i) {
    return std::to_string(900000100 + i / 50) + std::to_string(100001 + i % 50).substr(1);
}

FilaCentral fila(const std::string& remitente, const std::string& destino, long id) {
    FilaCentral f;
    f.remitente = f.origen = remitente;
    f.destino = destino;
    f.idRemitente = id;
    f.servicio = "2";
    f.tabla = "12";
    f.campos[0] = "Tercero " + std::to_string(id);
    return f;
}

// The store, made once and kept for every benchmark of the run.
AlmacenCentral& almacen() {
    static const std::string ruta =
        (std::filesystem::temp_directory_path() / "bench_estado.db").string();
    static AlmacenCentral* almacen = [] {
        std::filesystem::remove(ruta);
        auto* a = new AlmacenSqlite(ruta);
        SeguimientoNodos visto;
        long id = 0;
        for (int i = 0; i < kNodos; ++i) {
            const std::string n = nodo(i), vecino = nodo(i ^ 1);
            a->registrarNodo(n, "Sucursal " + std::to_string(i), "clave", kAhora - 86400);
            a->enTransaccion([&] {
                for (int k = 0; k < 220; ++k) a->guardar(fila(vecino, n, ++id), kAhora - 900 + k);
                for (int k = 0; k < 200; ++k) a->acusar(n, id - 219 + k, kAhora - 30);
            });
            a->entregar(n, 10, 0, kAhora - 60);
            visto.peticion(n, TipoPeticion::getData, true, kAhora - i % 700);
            visto.salud(n, {3, 1, i % 17 == 0 ? 2 : 0, std::nullopt}, kAhora - i % 700);
            visto.enviadas(n, 40, kAhora - 100);
            if (i % 10 == 0) visto.rechazo(n, "403 Firma no valida para el nodo " + n, kAhora);
        }
        visto.volcar(*a);
        return a;
    }();
    return *almacen;
}

Panorama leer() {
    Panorama p;
    p.ahora = kAhora;
    p.nodos = almacen().figurasDeNodos(kAhora);
    return p;
}

void BM_EstadoJson(benchmark::State& state) {
    almacen();  // made before the clock runs
    for (auto _ : state) benchmark::DoNotOptimize(estadoJson(leer()));
}
BENCHMARK(BM_EstadoJson)->Unit(benchmark::kMillisecond);

void BM_Metricas(benchmark::State& state) {
    const MetricasProceso proceso;
    for (auto _ : state) benchmark::DoNotOptimize(metricasPrometheus(leer(), proceso));
}
BENCHMARK(BM_Metricas)->Unit(benchmark::kMillisecond);

void BM_PaginaPorEstado(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(paginaEstado(leer(), true));
}
BENCHMARK(BM_PaginaPorEstado)->Unit(benchmark::kMillisecond);

// The store's reading alone, which the three share.
void BM_FigurasDeNodos(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(almacen().figurasDeNodos(kAhora));
}
BENCHMARK(BM_FigurasDeNodos)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
