#include "comun/utilidades.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "comun/fechas.h"
#include "comun/reloj.h"

namespace {
std::optional<std::string>& carpetaFijada() {
    static std::optional<std::string> ruta;
    return ruta;
}

// A path written as Windows writes an absolute one (C:\pos, \\servidor\pos) is kept as it is.
bool esRelativa(const std::string& ruta) {
    const bool unidad =
        ruta.size() >= 2 && std::isalpha(static_cast<unsigned char>(ruta[0])) && ruta[1] == ':';
    return !ruta.empty() && !unidad && ruta[0] != '\\' &&
           !std::filesystem::path(ruta).is_absolute();
}

std::string carpetaDelEjecutable() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}
}  // namespace

std::string CarpetaPrograma::ruta() {
    if (!carpetaFijada()) carpetaFijada() = carpetaPorOmision(carpetaDelEjecutable());
    return *carpetaFijada();
}

void CarpetaPrograma::fijar(std::string ruta) {
    carpetaFijada() = std::move(ruta);
}

std::string carpetaPorOmision(const std::string& carpetaDelPrograma) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(carpetaDelPrograma) / "Acceso", ec))
        return carpetaDelPrograma;
    return kCarpetaInstalada;
}

std::string rutaArchivoConfiguracion() {
    return (std::filesystem::path(CarpetaPrograma::ruta()) / "Acceso").string();
}

// A relative path is taken from the folder of "Acceso", not from wherever the program was
// started, and is given whole.
std::string leerArchivoConfiguracion(Interfaz& interfaz) {
    const std::filesystem::path archivo = rutaArchivoConfiguracion();
    std::error_code ec;
    if (std::filesystem::is_directory(archivo, ec)) {
        interfaz.mensaje("El archivo de configuracion " + archivo.string() +
                         " es una carpeta; su primera linea debe nombrar la base de datos");
        return "";
    }
    std::ifstream entrada(archivo);
    if (!entrada) {
        const int causa = errno;
        if (std::filesystem::exists(archivo, ec))
            interfaz.mensaje("No se puede leer el archivo de configuracion " + archivo.string() +
                             ": " + std::strerror(causa));
        else
            interfaz.mensaje("No se encuentra archivo de configuracion: " + archivo.string());
        return "";
    }
    std::string linea;
    std::getline(entrada, linea);
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();  // written on Windows
    if (!esRelativa(linea)) return linea;
    return (archivo.parent_path() / linea).lexically_normal().string();
}

std::string fechaAAAAMMDD(const Variante& valor) {
    if (!valor.esFecha()) return "";
    return formatearFecha(valor.aFecha(), "yyyy/MM/dd");
}

double minutosDelDia() {
    const std::string hora = formatearFecha(Reloj::ahora(), "HH:mm:ss");
    int horas = std::stoi(hora.substr(0, 2));
    int minutos = std::stoi(hora.substr(3, 2));
    if (horas < 5) horas += 24;
    return horas * 60.0 + minutos;
}
