// One row of the queue table as the apply pass reads it: its routing fields by name and its
// forty content fields (Campo1..Campo40) by number, copied out of the pass's snapshot.
#pragma once

#include <string>
#include <vector>

#include "ado/recordset.h"
#include "comun/variante.h"

class FilaCola {
  public:
    // The current row of a set over COMUNICACIONES (ID, Servicio, Tabla, Origen, Destino,
    // Funcion, Enviado, Campo1..Campo40, in that order).
    explicit FilaCola(Recordset& rs);

    long id() const;
    int servicio() const;
    int tabla() const;
    std::string origen() const;
    std::string funcion() const;
    // Campo k (1..40); error 9 past the last one.
    const Variante& campo(int k) const;
    // Campo k as text, Null as the empty text.
    std::string texto(int k) const;
    // The field at position i of the row, counting ID as 0: Campo(k) is at k + 6.
    const Variante& posicion(int i) const;

  private:
    std::vector<Variante> valores_;
    Variante id_, servicio_, tabla_, origen_, funcion_;
};
