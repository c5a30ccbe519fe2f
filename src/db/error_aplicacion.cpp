#include "db/error_aplicacion.h"

#include <string>

ErrorAplicacion::ErrorAplicacion(long idFila, int tabla, const ErrorNumerado& causa)
    : ErrorNumerado(causa.numero(), "Fila " + std::to_string(idFila) + " (Tabla " +
                                        std::to_string(tabla) + "): " + causa.descripcion()),
      idFila_(idFila),
      tabla_(tabla) {}
