// Feeds arbitrary text to the Jet SQL translator as a statement for a node's database (the
// schema, in memory): it must end in time, never crash, and either hand SQLite a statement it
// prepares or raise a numbered error. No other exception may escape, and SQLite must never refuse
// the arguments of a jet_concat call the translation wrote. Statements are prepared, never run.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ado/estado_conexion.h"
#include "ado/funciones_jet.h"
#include "comun/error_numerado.h"
#include "esquema/esquema.h"

namespace {

void exigir(bool condicion) {
    if (!condicion) std::abort();
}

EstadoConexion& baseEnMemoria() {
    static EstadoConexion* estado = [] {
        auto* e = new EstadoConexion;
        sqlite3* db = nullptr;
        exigir(sqlite3_open(":memory:", &db) == SQLITE_OK);
        e->db.reset(db);
        registrarFuncionesJet(db);
        for (const auto& sentencia : sentenciasEsquema()) e->ejecutarDirecto(sentencia);
        return e;
    }();
    return *estado;
}

bool contiene(std::string_view texto, std::string_view parte) {
    return std::search(texto.begin(), texto.end(), parte.begin(), parte.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != texto.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::string_view jet(reinterpret_cast<const char*>(datos), largo);
    try {
        baseEnMemoria().preparar(jet);
    } catch (const ErrorNumerado& e) {
        exigir(e.numero() != 0);
        const bool llamadaRechazada =
            contiene(e.descripcion(), "arguments") && contiene(e.descripcion(), "jet_concat");
        exigir(!llamadaRechazada || contiene(jet, "jet_concat"));
    }
    return 0;
}
