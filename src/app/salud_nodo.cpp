#include "app/salud_nodo.h"

#include <cmath>

#include "app/informe_estado.h"
#include "comun/error_numerado.h"
#include "comun/reloj.h"

std::optional<SaludReportada> SaludDelNodo::leer(DAO_Conexion& dao,
                                                 const EstadoSincronizacion& estado,
                                                 bool enMarcha) {
    const Cronometro::Instante ahora = dao.cronometro().ahora();
    if (!enMarcha || !ultimos_ || ahora - ultimos_->first >= kVigencia) {
        try {
            ultimos_.emplace(ahora, dao.getConteos());
        } catch (const ErrorNumerado&) {
            ultimos_.reset();
            return std::nullopt;  // busy or unreadable now: the next request tells
        }
    }
    SaludReportada salud;
    salud.porEnviar = ultimos_->second.porEnviar;
    salud.porAplicar = ultimos_->second.porAplicar;
    salud.apartadas = ultimos_->second.apartadas;
    if (const auto& e = estado.ultimoError)
        salud.error = ErrorReportado{e->numero, std::llround(segundosDeSerial(e->fecha)),
                                     nombrePaso(e->paso), e->descripcion};
    return salud;
}
