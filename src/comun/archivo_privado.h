// A secret kept in a file of its own (a node's key, the admin token of the relay): its first
// line, from a file that only its owner and group may read or write.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

class ErrorArchivoPrivado : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The first line of the file at `ruta` without blanks at either end; nothing when the file does
// not exist. Raises ErrorArchivoPrivado, naming "El archivo " + `nombre` + the path and what to
// do, when other users may read or write it, when it cannot be read, or when its first line is
// empty (then saying that it has not `queLleva`).
std::optional<std::string> leerLineaPrivada(const std::string& ruta, const std::string& nombre,
                                            const std::string& queLleva);
