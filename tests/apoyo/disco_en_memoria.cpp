#include "apoyo/disco_en_memoria.h"

#include <sys/mount.h>

#include <fstream>
#include <string>

DiscoEnMemoria::DiscoEnMemoria(const std::filesystem::path& ruta, const char* tamano)
    : ruta_(ruta) {
    std::filesystem::create_directories(ruta);
    const std::string opciones = std::string("size=") + tamano;
    montado_ = mount("tmpfs", ruta.c_str(), "tmpfs", 0, opciones.c_str()) == 0;
}

DiscoEnMemoria::~DiscoEnMemoria() {
    if (montado_) umount2(ruta_.c_str(), MNT_DETACH);
}

void DiscoEnMemoria::llenarHasta(std::uintmax_t libres) {
    std::ofstream relleno(ruta_ / "relleno", std::ios::binary);
    const std::string bloque(4096, 'r');
    while (std::filesystem::space(ruta_).available > libres &&
           relleno.write(bloque.data(), static_cast<std::streamsize>(bloque.size())))
        relleno.flush();
}

void DiscoEnMemoria::vaciar() {
    std::filesystem::remove(ruta_ / "relleno");
}

bool DiscoEnMemoria::soloLectura() {
    return mount(nullptr, ruta_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
