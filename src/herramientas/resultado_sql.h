// The rows a statement returned, read whole, and the four forms in which sincro-sql writes
// them: an aligned table for people, tab-separated values, CSV and JSON for other programs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "ado/recordset.h"
#include "comun/variante.h"

struct ResultadoSql {
    std::vector<std::string> columnas;
    std::vector<std::vector<Variante>> filas;
};

enum class FormatoSalida { Tabla, Tsv, Csv, Json };

// Every row from the current one to the end of the set.
ResultadoSql leerResultado(Recordset& rs);

// Table: names over a rule, columns padded to their widest value in characters, numbers to the
// right, Null as NULL, then "(N filas)". TSV: a line of names, a line per row, values as the
// system writes them, Null as NULL. CSV (RFC 4180): the same lines ended by CR LF, fields with
// a comma, quote or line break quoted, Null as an empty field. JSON: one array of objects on
// one line, numbers and Booleans as such, dates as "YYYY-MM-DD[ HH:MM:SS]", Null as null.
void escribirResultado(std::ostream& salida, const ResultadoSql& resultado, FormatoSalida formato);
