// The ways the reference relay can misbehave on purpose, so that tests and demonstrations can
// see how a node copes with a server that fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class Falla {
    Ninguna,       // answers as it should
    SinRespuesta,  // reads the request and never answers nor closes
    Cerrar,        // reads the request and closes without a byte
    Basura,        // answers bytes that are not HTTP, then closes
    Error500,      // answers status 500, then closes
    Lenta,         // answers byte by byte, with a pause between bytes
    Cortada,       // sends the first half of the answer, then closes
};

// The name used on the command line ("sin-respuesta", "cerrar", ...).
std::string_view nombreFalla(Falla falla);
std::optional<Falla> fallaDeNombre(std::string_view nombre);
// The request is served (the store read or written) before the faulty answer: only for the
// modes whose answer, or part of it, is the real one.
bool fallaAtiendePeticion(Falla falla);
