// What the relay sees of each node as it serves (requests, the health they carry, rows taken,
// refusals), gathered in memory and written to the store in one transaction every so often, so
// that a request never pays a transaction of its own for it. The relay's threads note at once.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "servidor/almacen_central.h"
#include "servidor/figuras_nodo.h"

enum class TipoPeticion { getData, setData, otra };

class SeguimientoNodos {
  public:
    // A request of the node was served (or refused after the node proved who it is) at `ahora`;
    // `servida` when it was answered 200, which makes it its kind's last one.
    void peticion(const std::string& nodo, TipoPeticion tipo, bool servida, double ahora);
    // The health the node told with a signed request that arrived at `ahora`.
    void salud(const std::string& nodo, const SaludReportada& salud, double ahora);
    // The relay took `filas` new rows from the node at `ahora` (receipts not counted).
    void enviadas(const std::string& nodo, long filas, double ahora);
    // A request of the node was refused, and why.
    void rechazo(const std::string& nodo, const std::string& motivo, double ahora);

    // Writes what was seen since the last time in one transaction, and forgets it; when the
    // store fails it is kept for the next time (and the error raised).
    void volcar(AlmacenCentral& almacen);
    bool vacio() const;

  private:
    mutable std::mutex mutex_;
    std::map<std::string, ObservacionNodo> vistas_;
};
