#include "app/clave_nodo.h"

#include <filesystem>

#include "comun/archivo_privado.h"
#include "comun/utilidades.h"

namespace fs = std::filesystem;

std::string rutaArchivoClave() {
    return (fs::path(CarpetaPrograma::ruta()) / "Clave").string();
}

std::optional<std::string> leerClaveNodo(const std::string& ruta) {
    try {
        return leerLineaPrivada(
            ruta, "de clave", "la clave en su primera linea (servidor-central --alta-nodo la da)");
    } catch (const ErrorArchivoPrivado& e) {
        throw ErrorClave(e.what());
    }
}
