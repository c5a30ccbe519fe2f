#include "apoyo/base_temporal.h"

#include <cstdlib>
#include <stdexcept>

#include "ado/transaccion.h"
#include "esquema/esquema.h"

CarpetaTemporal::CarpetaTemporal() {
    std::string plantilla = (std::filesystem::temp_directory_path() / "sincro-XXXXXX").string();
    if (mkdtemp(plantilla.data()) == nullptr) {
        throw std::runtime_error("no se pudo crear una carpeta temporal en " + plantilla);
    }
    ruta_ = plantilla;
}

CarpetaTemporal::~CarpetaTemporal() {
    std::error_code ignorado;
    std::filesystem::remove_all(ruta_, ignorado);
}

void BaseTemporal::SetUp() {
    RegionalPorDefecto::SetUp();
    crearBaseDeDatos(rutaBase());
    base.abrir(rutaBase());
}

void BaseTemporal::TearDown() {
    base.cerrar();
    RegionalPorDefecto::TearDown();
}

std::string BaseTemporal::rutaBase() const {
    return (carpeta.ruta() / "pos.accdb").string();
}

void BaseTemporal::ejecutarTodas(const std::vector<std::string>& sentencias) {
    Transaccion transaccion(base);  // one commit for a whole fixture
    for (const auto& s : sentencias) base.ejecutar(s);
    transaccion.confirmar();
}
