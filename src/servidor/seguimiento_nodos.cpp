#include "servidor/seguimiento_nodos.h"

#include <algorithm>
#include <cmath>

#include "comun/reloj.h"

namespace {

void masReciente(std::optional<double>& tiempo, double ahora) {
    tiempo = std::max(tiempo.value_or(ahora), ahora);
}

}  // namespace

void SeguimientoNodos::peticion(const std::string& nodo, TipoPeticion tipo, bool servida,
                                double ahora) {
    ObservacionNodo& o = vistas_[nodo];
    masReciente(o.ultimaPeticion, ahora);
    if (servida && tipo == TipoPeticion::getData) masReciente(o.ultimoGetData, ahora);
    if (servida && tipo == TipoPeticion::setData) masReciente(o.ultimoSetData, ahora);
}

void SeguimientoNodos::salud(const std::string& nodo, const SaludReportada& salud, double ahora) {
    std::optional<SaludNodo>& s = vistas_[nodo].salud;
    if (!s || s->recibida <= ahora) s = SaludNodo{ahora, salud};
}

void SeguimientoNodos::enviadas(const std::string& nodo, long filas, double ahora) {
    if (filas == 0) return;
    ObservacionNodo& o = vistas_[nodo];
    const long dia = static_cast<long>(std::floor(serialDeSegundos(ahora)));
    if (dia != o.dia) o.enviadasDia = 0;  // the rows of an earlier day count in the total only
    o.dia = dia;
    o.enviadasDia += filas;
    o.enviadas += filas;
}

void SeguimientoNodos::rechazo(const std::string& nodo, const std::string& motivo, double ahora) {
    ObservacionNodo& o = vistas_[nodo];
    ++o.rechazosTotal;
    if (o.rechazos.size() == kRechazosGuardados) o.rechazos.erase(o.rechazos.begin());
    o.rechazos.push_back({ahora, motivo});
}

void SeguimientoNodos::volcar(AlmacenCentral& almacen) {
    if (vistas_.empty()) return;
    almacen.anotarSeguimiento(vistas_);
    vistas_.clear();
}
