// What a node with a key tells the relay of its own health with each request: its counts, read
// in one light statement, and its last error from the state it keeps.
#pragma once

#include <optional>

#include "db/dao_conexion.h"
#include "db/estado_sincronizacion.h"
#include "http/salud.h"

// The node's health now; nothing when the database cannot be read at this moment (the request
// then goes without it).
std::optional<SaludReportada> saludDelNodo(DAO_Conexion& dao, const EstadoSincronizacion& estado);
