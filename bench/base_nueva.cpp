#include "base_nueva.h"

#include <unistd.h>

#include <filesystem>

#include "esquema/esquema.h"

namespace fs = std::filesystem;

void borrarBase(const std::string& ruta) {
    for (const char* sufijo : {"", "-wal", "-shm"}) fs::remove(ruta + sufijo);
}

std::string baseNueva(const std::string& nombre) {
    const std::string ruta =
        (fs::temp_directory_path() / ("bench-" + nombre + "-" + std::to_string(::getpid()) + ".db"))
            .string();
    borrarBase(ruta);
    crearBaseDeDatos(ruta);
    return ruta;
}
