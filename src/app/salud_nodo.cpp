#include "app/salud_nodo.h"

#include <cmath>

#include "app/informe_estado.h"
#include "comun/error_numerado.h"
#include "comun/reloj.h"

std::optional<SaludReportada> saludDelNodo(DAO_Conexion& dao, const EstadoSincronizacion& estado) {
    SaludReportada salud;
    try {
        const ConteosNodo conteos = dao.getConteos();
        salud.porEnviar = conteos.porEnviar;
        salud.porAplicar = conteos.porAplicar;
        salud.apartadas = conteos.apartadas;
    } catch (const ErrorNumerado&) {
        return std::nullopt;  // busy or unreadable now: the next request tells
    }
    if (const auto& e = estado.ultimoError)
        salud.error = ErrorReportado{e->numero, std::llround(segundosDeSerial(e->fecha)),
                                     nombrePaso(e->paso), e->descripcion};
    return salud;
}
