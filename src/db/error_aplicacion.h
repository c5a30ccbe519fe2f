// The error that ends an apply pass: the database's number and text, with the queue row
// (its ID and table code) that was being applied, so that the cycle can say which row failed.
#pragma once

#include "comun/error_numerado.h"

class ErrorAplicacion : public ErrorNumerado {
  public:
    ErrorAplicacion(long idFila, int tabla, const ErrorNumerado& causa);

    long idFila() const { return idFila_; }
    int tabla() const { return tabla_; }

  private:
    long idFila_;
    int tabla_;
};
