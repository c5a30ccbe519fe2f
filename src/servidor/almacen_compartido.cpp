#include "servidor/almacen_compartido.h"

void AlmacenCompartido::enTransaccion(const std::function<void()>& trabajo) {
    Cerrojo cerrojo(mutex_);
    almacen_.enTransaccion(trabajo);
}

void AlmacenCompartido::registrarNodo(const std::string& idSyA, const std::string& nombre,
                                      const std::string& clave, double ahora) {
    Cerrojo cerrojo(mutex_);
    almacen_.registrarNodo(idSyA, nombre, clave, ahora);
}

bool AlmacenCompartido::darDeBaja(const std::string& idSyA) {
    Cerrojo cerrojo(mutex_);
    return almacen_.darDeBaja(idSyA);
}

std::vector<NodoRegistrado> AlmacenCompartido::nodos() {
    Cerrojo cerrojo(mutex_);
    return almacen_.nodos();
}

std::optional<std::string> AlmacenCompartido::claveDe(const std::string& idSyA) {
    Cerrojo cerrojo(mutex_);
    return almacen_.claveDe(idSyA);
}

bool AlmacenCompartido::guardar(const FilaCentral& fila, double ahora) {
    Cerrojo cerrojo(mutex_);
    return almacen_.guardar(fila, ahora);
}

ResultadoAcuse AlmacenCompartido::acusar(const std::string& nodo, long id, double ahora) {
    Cerrojo cerrojo(mutex_);
    return almacen_.acusar(nodo, id, ahora);
}

std::vector<FilaCentral> AlmacenCompartido::entregar(const std::string& nodo, int limite,
                                                     double entregadosAntesDe, double ahora) {
    Cerrojo cerrojo(mutex_);
    return almacen_.entregar(nodo, limite, entregadosAntesDe, ahora);
}

void AlmacenCompartido::anotarEnvio(const std::string& nodo, bool lleno, double ahora) {
    Cerrojo cerrojo(mutex_);
    almacen_.anotarEnvio(nodo, lleno, ahora);
}

long AlmacenCompartido::retirarAcusadas(double antesDe, int limite) {
    Cerrojo cerrojo(mutex_);
    return almacen_.retirarAcusadas(antesDe, limite);
}

void AlmacenCompartido::anotarSeguimiento(
    const std::map<std::string, ObservacionNodo>& observaciones) {
    Cerrojo cerrojo(mutex_);
    almacen_.anotarSeguimiento(observaciones);
}

std::vector<FigurasNodo> AlmacenCompartido::figurasDeNodos(double ahora) {
    Cerrojo cerrojo(mutex_);
    return almacen_.figurasDeNodos(ahora);
}

std::vector<RechazoNodo> AlmacenCompartido::rechazosDe(const std::string& nodo) {
    Cerrojo cerrojo(mutex_);
    return almacen_.rechazosDe(nodo);
}
