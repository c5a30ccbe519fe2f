/*
 * Maps each fault mode to its command-line name and back through the single table kNombres, so
 * both directions stay in step; a name that is not in the table gives nullopt.
 */
#include "servidor/fallas.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<Falla, std::string_view>, 7> kNombres = {{
    {Falla::Ninguna, "ninguna"},
    {Falla::SinRespuesta, "sin-respuesta"},
    {Falla::Cerrar, "cerrar"},
    {Falla::Basura, "basura"},
    {Falla::Error500, "error-500"},
    {Falla::Lenta, "lenta"},
    {Falla::Cortada, "cortada"},
}};

}  // namespace

std::string_view nombreFalla(Falla falla) {
    for (const auto& [f, nombre] : kNombres)
        if (f == falla) return nombre;
    return "";
}

std::optional<Falla> fallaDeNombre(std::string_view nombre) {
    for (const auto& [f, n] : kNombres)
        if (n == nombre) return f;
    return std::nullopt;
}

bool fallaAtiendePeticion(Falla falla) {
    // Only the modes that send all or part of a real answer need the request served first.
    return falla == Falla::Ninguna || falla == Falla::Lenta || falla == Falla::Cortada;
}
