// A database object open on a new database made from the schema, with a user interface that
// records what it was asked to show, for the tests of the database object's operations.
#pragma once

#include "apoyo/base_temporal.h"
#include "apoyo/interfaz_grabadora.h"
#include "apoyo/numero_de_error.h"
#include "db/dao_conexion.h"

class DaoTemporal : public BaseTemporal {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Settings rows of XX0100: name and value.
    void fijarAjuste(const std::string& nombre, const std::string& valor);
    // The fields of one column, in the order the statement returns them (Null as "NULL").
    std::vector<std::string> columna(const std::string& sql, const std::string& campo);

    InterfazGrabadora interfaz;
    DAO_Conexion dao{interfaz};
};
