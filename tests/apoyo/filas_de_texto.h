// Result sets read as rows of text, the form in which tests write the rows they expect:
// Null reads "NULL", every other value its text as the platform writes it (CStr).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ado/conexion.h"
#include "ado/recordset.h"
#include "comun/variante.h"

using Fila = std::vector<std::string>;
using Filas = std::vector<Fila>;

std::string textoDeValor(const Variante& valor);

// The current row: the fields named in `columnas`, or every field when it is empty.
Fila filaActual(Recordset& rs, const std::vector<std::string>& columnas = {});

// Every row from the current one to the end of the set.
Filas filasDe(Recordset& rs, const std::vector<std::string>& columnas = {});

// Runs a query and reads all its rows.
Filas consultarFilas(Conexion& conexion, std::string_view sql,
                     const std::vector<Variante>& parametros = {});
