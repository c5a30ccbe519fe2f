// The figures a store gathers for the operator's views, node by node: every registered node,
// then any other its rows or records name; shared by the relay's stores.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "servidor/almacen_central.h"
#include "servidor/figuras_nodo.h"

class FigurasDeNodos {
  public:
    // Starts with each registered node: its name, client and date of registration.
    explicit FigurasDeNodos(const std::vector<NodoRegistrado>& registrados);

    // The figures of `nodo`, begun (with its client) when it is not there yet.
    FigurasNodo& de(const std::string& nodo);
    // All of them, in idSyA order.
    std::vector<FigurasNodo> lista() &&;

  private:
    std::map<std::string, FigurasNodo> figuras_;
};

// The local day of a time in seconds since 1970, as a date serial's whole part: the day the
// counts of "today" belong to.
long diaLocal(double segundos);
