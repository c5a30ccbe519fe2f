// The command line of sincro-sql: the database, the statements given as arguments, the output
// form, and the text of --help.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "herramientas/resultado_sql.h"

struct OpcionesSincroSql {
    std::string base;
    std::vector<std::string> sentencias;   // run in order instead of reading standard input
    std::optional<FormatoSalida> formato;  // none: a table on a terminal, TSV otherwise
    bool crear = false;
    bool ayuda = false;
    bool version = false;
};

// A command line that cannot be run, with what is wrong with it.
class ErrorOpcionesSql : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

OpcionesSincroSql analizarOpcionesSql(const std::vector<std::string>& argumentos);

const char* textoAyudaSql();
