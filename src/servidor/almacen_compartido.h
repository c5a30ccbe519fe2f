// One store connection shared by two threads: the relay's first worker and its admin side on the
// event loop. Each call, and each transaction whole, holds the connection for itself.
#pragma once

#include <mutex>

#include "servidor/almacen_central.h"

class AlmacenCompartido : public AlmacenCentral {
  public:
    // `almacen` outlives this object.
    explicit AlmacenCompartido(AlmacenCentral& almacen) : almacen_(almacen) {}

    // The other thread waits until `trabajo` has ended.
    void enTransaccion(const std::function<void()>& trabajo) override;
    void registrarNodo(const std::string& idSyA, const std::string& nombre,
                       const std::string& clave, double ahora) override;
    bool darDeBaja(const std::string& idSyA) override;
    std::vector<NodoRegistrado> nodos() override;
    std::optional<std::string> claveDe(const std::string& idSyA) override;
    bool guardar(const FilaCentral& fila, double ahora) override;
    ResultadoAcuse acusar(const std::string& nodo, long id, double ahora) override;
    std::vector<FilaCentral> entregar(const std::string& nodo, int limite, double entregadosAntesDe,
                                      double ahora) override;
    void anotarEnvio(const std::string& nodo, bool lleno, double ahora) override;
    long retirarAcusadas(double antesDe, int limite) override;
    void anotarSeguimiento(const std::map<std::string, ObservacionNodo>& observaciones) override;
    std::vector<FigurasNodo> figurasDeNodos(double ahora) override;
    std::vector<RechazoNodo> rechazosDe(const std::string& nodo) override;

  private:
    using Cerrojo = std::lock_guard<std::recursive_mutex>;

    AlmacenCentral& almacen_;
    std::recursive_mutex mutex_;  // recursive: a transaction's calls come from its own thread
};
