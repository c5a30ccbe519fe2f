#include "servidor/almacen_central.h"

#include "comun/numeros.h"
#include "http/firma.h"
#include "servidor/almacen_postgres.h"
#include "servidor/almacen_sqlite.h"

std::string huellaDe(const FilaCentral& f) {
    std::string texto;
    auto agregar = [&texto](const std::string& campo) {
        texto.append(std::to_string(campo.size())).append(":").append(campo);
    };
    for (const std::string* campo : {&f.servicio, &f.tabla, &f.origen, &f.destino, &f.funcion})
        agregar(*campo);
    for (const auto& campo : f.campos) agregar(campo);
    return sha256Hex(texto);
}

bool sinAcusePosible(const FilaCentral& f) {
    const std::optional<double> tabla = leerNumero(f.tabla);
    return !tabla || !(*tabla > 0);
}

bool esBasePostgres(const std::string& base) {
    if (base.rfind("postgresql://", 0) == 0 || base.rfind("postgres://", 0) == 0) return true;
    // A libpq connection string is keyword=value pairs; a file path has no '=' before its
    // first '/' (a path with '=' in a folder's name is taken for a file when it starts with /).
    const std::size_t igual = base.find('=');
    return igual != std::string::npos && base.find('/') > igual;
}

std::unique_ptr<AlmacenCentral> abrirAlmacen(const std::string& base) {
    if (esBasePostgres(base)) return std::make_unique<AlmacenPostgres>(base);
    return std::make_unique<AlmacenSqlite>(base);
}
