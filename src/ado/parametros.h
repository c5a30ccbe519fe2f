// Which elements of a statement's parameter list bind to its "?" markers, and as what: each
// binds by position, typed by its run-time type; "nombre::valor" is a text named `nombre`.
#pragma once

#include <vector>

#include "comun/variante.h"

// Literal: every element binds exactly as it is, a Null as Null; a text is never read as
// "nombre::valor". For values that come from elsewhere and must be stored as they came.
enum class UsoParametros { Comando, Consulta, Literal };

// The values to bind, in marker order. Null, Empty and Currency elements bind nothing, so the
// elements after them move up one position. For a query, the value of a "nombre::valor"
// element that reads as a date is rewritten in the regional short date form.
std::vector<Variante> parametrosParaEnlazar(const std::vector<Variante>& elementos,
                                            UsoParametros uso);
