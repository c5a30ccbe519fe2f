// Translation of Jet SQL into SQLite's dialect for statements of 1 kB, 100 kB and 1 MB: a long &
// chain, an IN list of texts, and an INSERT of many rows of literals converted for their
// columns. The time per byte (tiempo_por_byte) should not grow with the statement.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "ado/dialecto_jet.h"

namespace {

enum Sentencia { kConcatenacion, kListaIn, kInsercion };

const std::vector<ColumnaTabla> kMovimientos = {
    {"Codigo", adVarWChar}, {"Nombre", adVarWChar}, {"Concepto", adVarWChar},
    {"Fecha", adDate},      {"Cantidad", adDouble},
};

const std::vector<ColumnaTabla>* esquema(std::string_view tabla) {
    return tabla == "MovInv" ? &kMovimientos : nullptr;
}

// The statement's start, one item repeated (numbered by `n`) until it reaches `bytes`, and its
// end.
std::string sentencia(Sentencia tipo, size_t bytes) {
    static const char* const inicio[] = {
        "SELECT Codigo & ';' & Nombre", "SELECT * FROM MovInv WHERE Nombre IN ('HARINA 0'",
        "INSERT INTO MovInv (Codigo, Nombre, Concepto, Fecha, Cantidad) VALUES ('0', 'HARINA "
        "0', 'Inventario', '17/05/2023', 1)"};
    static const char* const fin[] = {" AS Linea FROM MovInv", ")", ""};
    std::string sql = inicio[tipo];
    for (long n = 1; sql.size() < bytes; ++n) {
        const std::string i = std::to_string(n);
        if (tipo == kConcatenacion) sql += " & ';' & Cantidad * " + i + " & ' ' & Concepto";
        if (tipo == kListaIn) sql += ", 'HARINA " + i + "'";
        if (tipo == kInsercion)
            sql += ", ('" + i + "', 'HARINA " + i + "', 'Recibo', '" + std::to_string(n % 28 + 1) +
                   "/05/2023', " + i + ".5)";
    }
    return sql + fin[tipo];
}

void BM_Traducir(benchmark::State& estado) {
    const auto tipo = static_cast<Sentencia>(estado.range(0));
    const std::string sql = sentencia(tipo, static_cast<size_t>(estado.range(1)));
    for (auto _ : estado) benchmark::DoNotOptimize(DialectoJet::traducir(sql, esquema));
    const double bytes = static_cast<double>(sql.size());
    estado.SetBytesProcessed(static_cast<int64_t>(estado.iterations()) *
                             static_cast<int64_t>(sql.size()));
    estado.counters["tiempo_por_byte"] = benchmark::Counter(
        bytes, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    static const char* const nombres[] = {"cadena &", "lista IN de textos", "INSERT de filas"};
    estado.SetLabel(nombres[tipo]);
}
BENCHMARK(BM_Traducir)
    ->ArgsProduct({{kConcatenacion, kListaIn, kInsercion}, {1 << 10, 100 << 10, 1 << 20}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
