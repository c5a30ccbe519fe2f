// Speed of the request composer on a setData request carrying a payload of about 60 kB.
#include <benchmark/benchmark.h>

#include <string>

#include "http/clshttp.h"

namespace {

void BM_generarPeticion(benchmark::State& state) {
    std::string payload = "[";
    while (payload.size() < 60000) payload += "{\"ID\":\"1507\",\"Campo1\":\"Pe\\u00F1a\"},\r\n";
    payload += "{}]";
    clsHTTP http;
    http.setMetodo("POST");
    http.setHost("192.168.1.20");
    http.setURI("/sincronizador/");
    http.addParam("r", "servicio/setData", "POST");
    http.addParam("idSyA", "90012345600001", "POST");
    http.addParam("dato", payload, "POST");
    for (auto _ : state) benchmark::DoNotOptimize(http.generarPeticion());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_generarPeticion)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
