// A new database made from the schema in the temporary folder, for the benchmarks: any file left
// by an earlier run under the same name is removed first.
#pragma once

#include <string>

// The path of a new database named after the benchmark (`nombre`) and this process.
std::string baseNueva(const std::string& nombre);

// Removes the database and its WAL files.
void borrarBase(const std::string& ruta);
