// The admin shell's work on one database: statements and dot commands run, rows written in the
// chosen form, each failure reported as "error N: text" and the next statement run.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "db/dao_conexion.h"
#include "herramientas/resultado_sql.h"

class SesionSql {
  public:
    SesionSql(DAO_Conexion& dao, FormatoSalida formato, std::ostream& salida,
              std::ostream& errores);

    // Runs one piece of input: a dot command when it starts with '.', else every statement it
    // holds, separated by ';' (the last one needs none).
    void ejecutar(std::string_view entrada);
    // One statement, without its ';'.
    void ejecutarSentencia(const std::string& sentencia);
    // One dot command with its argument, e.g. ".esquema Terceros".
    void ejecutarOrden(std::string_view orden);

    // A statement or command failed.
    bool huboErrores() const { return huboErrores_; }
    // .salir was given.
    bool terminada() const { return terminada_; }

  private:
    void tablas();
    void esquema(std::string_view tabla);
    void informar(const std::string& error);

    DAO_Conexion& dao_;
    FormatoSalida formato_;
    std::ostream& salida_;
    std::ostream& errores_;
    bool huboErrores_ = false;
    bool terminada_ = false;
};
