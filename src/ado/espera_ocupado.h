// A connection that waits another time for a lock another process holds, for as long as the
// guard lives: a write that is not worth holding the program for (the node's state) waits
// briefly, then the connection waits as long as ever.
#pragma once

#include "ado/conexion.h"

class EsperaOcupado {
  public:
    EsperaOcupado(Conexion& conexion, int milisegundos) : conexion_(conexion) {
        conexion_.fijarEsperaOcupado(milisegundos);
    }
    ~EsperaOcupado() { conexion_.fijarEsperaOcupado(Conexion::kEsperaOcupadoMs); }
    EsperaOcupado(const EsperaOcupado&) = delete;
    EsperaOcupado& operator=(const EsperaOcupado&) = delete;

  private:
    Conexion& conexion_;
};
