// The central relay under what used to stop it: many rows with one ID. A setData of 50 rows
// whose ID the store already holds thousands of times costs what it costs in an empty store
// (duplicates are found by an index, not by reading every earlier row), and a request of 4,000
// rows is refused at once.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "comun/windows1252.h"
#include "http/clshttp.h"
#include "servidor/almacen_sqlite.h"
#include "servidor/servicio_central.h"

namespace {

const std::string kNodoA = "90012345600001", kNodoB = "90012345600002";

// `cantidad` rows of A for B, all with the ID 7 and each with its own content.
std::string filasDeUnId(long desde, long cantidad) {
    std::string json = "[";
    for (long i = desde; i < desde + cantidad; ++i) {
        if (json.size() > 1) json += ",\r\n";
        json += "{\"ID\":\"7\",\"Servicio\":\"2\",\"Tabla\":\"12\",\"Origen\":\"" + kNodoA +
                "\",\"Destino\":\"" + kNodoB + "\",\"Funcion\":\"A\",\"Enviado\":\"False\"";
        for (int c = 1; c <= 40; ++c)
            json += ",\"Campo" + std::to_string(c) + "\":\"" +
                    (c == 1 ? std::to_string(i) : std::string("x")) + "\"";
        json += "}";
    }
    return json + "]";
}

LectorPeticion setData(const std::string& dato) {
    clsHTTP http;
    http.setMetodo("POST");
    http.setHost("central");
    http.setURI("/sincronizador/");
    http.addParam("r", "servicio/setData", "POST");
    http.addParam("idSyA", kNodoA, "POST");
    http.addParam("dato", dato, "POST");
    LectorPeticion lector;
    lector.agregar(aWindows1252(http.generarPeticion()));
    return lector;
}

// A store in a file, as the relay runs, that takes nodes without keys.
struct Relevo {
    explicit Relevo(const std::string& nombre)
        : ruta((std::filesystem::temp_directory_path() / nombre).string()) {
        std::filesystem::remove(ruta);
    }
    ~Relevo() {
        for (const char* sufijo : {"", "-wal", "-shm"}) std::filesystem::remove(ruta + sufijo);
    }
    std::string ruta;
    AlmacenSqlite almacen{ruta};
    ServicioCentral servicio{almacen, [] {
                                 AjustesServicio a;
                                 a.abierto = true;
                                 return a;
                             }()};
};

void BM_SetData50FilasDeUnIdYaGuardado(benchmark::State& estado) {
    Relevo relevo("bench_servidor_" + std::to_string(estado.range(0)) + ".db");
    long siguiente = 0;
    for (; siguiente < estado.range(0); siguiente += 50)
        relevo.servicio.responder(setData(filasDeUnId(siguiente, 50)));
    for (auto _ : estado) {
        estado.PauseTiming();
        const LectorPeticion peticion = setData(filasDeUnId(siguiente, 50));
        siguiente += 50;
        estado.ResumeTiming();
        benchmark::DoNotOptimize(relevo.servicio.responder(peticion));
    }
    estado.counters["filas_con_el_id"] = static_cast<double>(siguiente);
}
BENCHMARK(BM_SetData50FilasDeUnIdYaGuardado)->Arg(0)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_SetDataDe4000FilasDeUnIdSeRechaza(benchmark::State& estado) {
    Relevo relevo("bench_servidor_4000.db");
    const LectorPeticion peticion = setData(filasDeUnId(0, 4000));
    for (auto _ : estado) {
        const RespuestaServicio r = relevo.servicio.responder(peticion);
        if (r.http.rfind("HTTP/1.0 413", 0) != 0) estado.SkipWithError(r.resumen.c_str());
    }
    estado.counters["bytes_peticion"] = static_cast<double>(peticion.cuerpo().size());
}
BENCHMARK(BM_SetDataDe4000FilasDeUnIdSeRechaza)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
