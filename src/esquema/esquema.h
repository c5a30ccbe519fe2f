// The schema of a new point-of-sale database: its tables, indexes and saved queries (views), and
// the function that creates a new database file from them. Described table by table in
// docs/esquema.md.
#pragma once

#include <string>
#include <vector>

class Conexion;

// The CREATE TABLE, CREATE INDEX and CREATE VIEW statements, in the order they must run.
const std::vector<std::string>& sentenciasEsquema();

// Adds to a database made by an earlier version the tables of the synchroniser's own that it
// lacks, keeping every row; does nothing (and writes nothing) on a database that has them all.
void actualizarEsquema(Conexion& conexion);

// Creates a new database file at `ruta` and runs every statement of the schema on it.
// Refuses a path that already exists (the error of `Conexion::crear`).
void crearBaseDeDatos(const std::string& ruta);
