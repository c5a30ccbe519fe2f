#include "comun/archivo_privado.h"

#include <filesystem>
#include <fstream>

#include "comun/texto.h"

namespace fs = std::filesystem;

std::optional<std::string> leerLineaPrivada(const std::string& ruta, const std::string& nombre,
                                            const std::string& queLleva) {
    std::error_code ec;
    const fs::file_status estado = fs::status(ruta, ec);
    if (estado.type() == fs::file_type::not_found) return std::nullopt;
    const std::string archivo = "El archivo " + nombre + " " + ruta;
    if (ec || !fs::is_regular_file(estado))
        throw ErrorArchivoPrivado(archivo + " no es un archivo que se pueda leer");
    const fs::perms otros = fs::perms::others_read | fs::perms::others_write;
    if ((estado.permissions() & otros) != fs::perms::none)
        throw ErrorArchivoPrivado(archivo +
                                  " pueden leerlo o cambiarlo otros usuarios; quiteselo con: "
                                  "chmod o-rwx " +
                                  ruta);
    std::ifstream entrada(ruta);
    std::string linea;
    if (entrada) std::getline(entrada, linea);  // an empty file leaves the line empty
    if (!entrada.is_open() || entrada.bad())
        throw ErrorArchivoPrivado("No se puede leer el archivo " + nombre + " " + ruta);
    const std::string valor(recortar(linea, " \t\r"));
    if (valor.empty()) throw ErrorArchivoPrivado(archivo + " no tiene " + queLleva);
    return valor;
}
