/*
 * Gathers per-node observations in vistas_ under one mutex. Each note creates the node's entry the
 * first time it is seen. volcar swaps the whole map out and writes it to the store outside the
 * lock. If the store throws, the taken entries are merged back with anteponer in front of whatever
 * was noted meanwhile, so a failed write loses nothing.
 */
#include "servidor/seguimiento_nodos.h"

#include <algorithm>
#include <cmath>

#include "comun/reloj.h"

namespace {

void masReciente(std::optional<double>& tiempo, double ahora) {
    // Keeps the later of the stored time and `ahora`, and an unset time takes `ahora`. With 100
    // stored and 90 noted, it stays 100.
    tiempo = std::max(tiempo.value_or(ahora), ahora);
}

// What was seen before `anterior` was written, back in front of what was seen since.
void anteponer(ObservacionNodo& o, ObservacionNodo anterior) {
    // Times merge through masReciente, so the result is the latest of both whichever side is
    // older.
    for (auto [tiempo, antes] : {std::pair{&o.ultimaPeticion, anterior.ultimaPeticion},
                                 std::pair{&o.ultimoGetData, anterior.ultimoGetData},
                                 std::pair{&o.ultimoSetData, anterior.ultimoSetData}})
        if (antes) masReciente(*tiempo, *antes);
    // Health noted after the swap is newer and wins; the earlier one only fills an empty slot.
    if (!o.salud) o.salud = anterior.salud;
    // The day's count is added only for the same day, or when nothing was sent since. If rows of a
    // later day were noted meanwhile, the earlier day's count stays only in the total.
    if (o.dia == 0 || anterior.dia == o.dia) {
        o.dia = anterior.dia;
        o.enviadasDia += anterior.enviadasDia;
    }
    o.enviadas += anterior.enviadas;
    o.rechazosTotal += anterior.rechazosTotal;
    // Older refusals go first and newer after them. The trim then drops from the front, keeping
    // the newest kRechazosGuardados.
    anterior.rechazos.insert(anterior.rechazos.end(), o.rechazos.begin(), o.rechazos.end());
    if (anterior.rechazos.size() > kRechazosGuardados)
        anterior.rechazos.erase(anterior.rechazos.begin(),
                                anterior.rechazos.end() - kRechazosGuardados);
    o.rechazos = std::move(anterior.rechazos);
}

}  // namespace

void SeguimientoNodos::peticion(const std::string& nodo, TipoPeticion tipo, bool servida,
                                double ahora) {
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    ObservacionNodo& o = vistas_[nodo];
    masReciente(o.ultimaPeticion, ahora);
    // Only a request answered 200 moves the last time of its kind; a refused one moves
    // ultimaPeticion alone.
    if (servida && tipo == TipoPeticion::getData) masReciente(o.ultimoGetData, ahora);
    if (servida && tipo == TipoPeticion::setData) masReciente(o.ultimoSetData, ahora);
}

void SeguimientoNodos::salud(const std::string& nodo, const SaludReportada& salud, double ahora) {
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    std::optional<SaludNodo>& s = vistas_[nodo].salud;
    // Reports may be noted out of order: one received earlier than the stored report does not
    // replace it.
    if (!s || s->recibida <= ahora) s = SaludNodo{ahora, salud};
}

void SeguimientoNodos::enviadas(const std::string& nodo, long filas, double ahora) {
    // Returns before taking the lock, so a batch with no new rows creates no entry and leaves
    // `vacio` unchanged.
    if (filas == 0) return;
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    ObservacionNodo& o = vistas_[nodo];
    // The day is the whole part of the serial date from serialDeSegundos. A new day restarts
    // enviadasDia while `enviadas` keeps growing.
    const long dia = static_cast<long>(std::floor(serialDeSegundos(ahora)));
    if (dia != o.dia) o.enviadasDia = 0;  // the rows of an earlier day count in the total only
    o.dia = dia;
    o.enviadasDia += filas;
    o.enviadas += filas;
}

void SeguimientoNodos::rechazo(const std::string& nodo, const std::string& motivo, double ahora) {
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    ObservacionNodo& o = vistas_[nodo];
    ++o.rechazosTotal;
    // When the list is full, the oldest refusal goes first, so at most kRechazosGuardados stay,
    // the newest ones.
    if (o.rechazos.size() == kRechazosGuardados) o.rechazos.erase(o.rechazos.begin());
    o.rechazos.push_back({ahora, motivo});
}

bool SeguimientoNodos::vacio() const {
    const std::lock_guard<std::mutex> cerrojo(mutex_);
    return vistas_.empty();
}

void SeguimientoNodos::volcar(AlmacenCentral& almacen) {
    // Written outside the lock, which the threads take while they may hold the store.
    std::map<std::string, ObservacionNodo> vistas;
    {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        // Swapping leaves vistas_ empty, so notes made during the write start fresh entries.
        vistas.swap(vistas_);
    }
    if (vistas.empty()) return;
    try {
        almacen.anotarSeguimiento(vistas);
    } catch (...) {
        const std::lock_guard<std::mutex> cerrojo(mutex_);
        // The entries are merged back, then the error is rethrown so the caller still sees the
        // failure.
        for (auto& [nodo, anterior] : vistas) anteponer(vistas_[nodo], std::move(anterior));
        throw;
    }
}
