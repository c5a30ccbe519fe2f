/*
 * Collects the figures of each node in a map keyed by idSyA. The constructor seeds the registered
 * nodes, de adds any other node on demand, and lista moves every entry out in key order.
 */
#include "servidor/figuras_de_nodos.h"

#include <cmath>

#include "comun/nodo_central.h"
#include "comun/reloj.h"

FigurasDeNodos::FigurasDeNodos(const std::vector<NodoRegistrado>& registrados) {
    for (const NodoRegistrado& n : registrados) {
        FigurasNodo& f = de(n.idSyA);
        f.nombre = n.nombre;
        f.registrado = true;
        f.alta = n.alta;
    }
}

FigurasNodo& FigurasDeNodos::de(const std::string& nodo) {
    FigurasNodo& f = figuras_[nodo];
    // An empty nodo marks an entry that operator[] has just made; only then are its id and client
    // filled in.
    if (f.nodo.empty()) {
        f.nodo = nodo;
        f.cliente = clienteDe(nodo);
    }
    return f;
}

std::vector<FigurasNodo> FigurasDeNodos::lista() && {
    std::vector<FigurasNodo> lista;
    lista.reserve(figuras_.size());
    for (auto& [nodo, f] : figuras_) lista.push_back(std::move(f));
    return lista;
}

long diaLocal(double segundos) {
    return static_cast<long>(std::floor(serialDeSegundos(segundos)));
}
