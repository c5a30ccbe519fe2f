// Values between the program and the file: a value converted to what a column of a given type
// holds (as Jet converts on every write), and the stored forms read back and bound.
#pragma once

#include "ado/tipos_ado.h"
#include "comun/variante.h"

struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

// The value as a column of this type holds it; 3421 when it cannot be converted.
Variante convertirParaColumna(const Variante& valor, TipoAdo tipo);

// Column `i` of the current row of a statement, read as a value of the column's type.
Variante leerColumna(sqlite3_stmt* sentencia, int i, TipoAdo tipo);
// A value handed to an SQL function, with no column type: numbers, text or Null.
Variante leerValorSql(sqlite3_value* valor);

// Binds a value to marker `indice` (1-based) in its stored form: Booleans as 0/1, dates as
// "YYYY-MM-DD[ HH:MM:SS]", Null and Empty as Null.
void enlazar(sqlite3_stmt* sentencia, int indice, const Variante& valor);
// Returns a value from an SQL function in the same stored form.
void devolverSql(sqlite3_context* contexto, const Variante& valor);
