// What a node with a key tells the relay of its own health with each request: its counts, read
// in one light statement, and its last error from the state it keeps.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "comun/cronometro.h"
#include "db/dao_conexion.h"
#include "db/estado_sincronizacion.h"
#include "http/salud.h"

// Counting the rows waiting to be sent reads each of them, and a node moving a backlog sends
// dozens of requests a second: while it does, the counts are read at most once per kVigencia.
class SaludDelNodo {
  public:
    static constexpr std::chrono::seconds kVigencia{1};

    // The node's health now; nothing when the database cannot be read at this moment (the
    // request then goes without it). With `enMarcha` (the last exchange moved a full batch),
    // counts read less than kVigencia ago by the database object's clock serve again.
    std::optional<SaludReportada> leer(DAO_Conexion& dao, const EstadoSincronizacion& estado,
                                       bool enMarcha);

  private:
    std::optional<std::pair<Cronometro::Instante, ConteosNodo>> ultimos_;
};
