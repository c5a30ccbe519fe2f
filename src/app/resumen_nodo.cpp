#include "app/resumen_nodo.h"

#include <algorithm>
#include <cmath>

#include "app/consola.h"
#include "comun/texto.h"

namespace {

constexpr long kDia = 86400;

std::string ultimoIntercambio(const EstadoSincronizacion& estado, double ahora) {
    std::optional<double> ultimo = estado.getData;
    if (estado.setData && (!ultimo || *estado.setData > *ultimo)) ultimo = estado.setData;
    if (!ultimo) return "Último intercambio: ninguno";
    // A clock set back shows no negative time.
    const long segundos = std::max(0L, std::lround((ahora - *ultimo) * kDia));
    return "Último intercambio: hace " + transcurrido(segundos);
}

}  // namespace

CuentaDeEntrada contarEntrada(DAO_Conexion& dao) {
    const ConteosNodo conteos = dao.getConteos(false);
    return {conteos.porAplicar, conteos.apartadas};
}

std::string lineaDePasada(const CuentaDeEntrada& antes, const CuentaDeEntrada& despues) {
    if (antes.porAplicar == 0 && despues.porAplicar == 0) return "Nada por aplicar";
    const long apartadas = std::max(0L, despues.apartadas - antes.apartadas);
    const long aplicadas = std::max(0L, antes.porAplicar - despues.porAplicar - apartadas);
    return "Aplicadas: " + std::to_string(aplicadas) +
           " · Apartadas en esta pasada: " + std::to_string(apartadas) +
           " · Por aplicar: " + std::to_string(despues.porAplicar);
}

void ResumenNodo::leer(DAO_Conexion& dao, bool conOmitidos) {
    if (!dao.conexion().abierta()) {  // no database was found at start-up
        situacion_.reset();
        error_ = "no está abierta";
        return;
    }
    try {
        situacion_ = dao.getSituacion(conOmitidos);
        error_.clear();
        apartadas_ = static_cast<long>(situacion_->apartadas.size());
    } catch (const std::exception& e) {
        situacion_.reset();
        error_ = lineaDeError(e);
    }
}

std::string ResumenNodo::linea(const EstadoSincronizacion& estado, double ahora) const {
    std::string cuentas;
    if (situacion_) {
        cuentas = "Por enviar: " + std::to_string(situacion_->salidaPendientes) +
                  " · Por aplicar: " + std::to_string(situacion_->entradaPendientes) +
                  " · Apartadas: " + std::to_string(situacion_->apartadas.size()) + " · ";
    } else if (!error_.empty()) {
        cuentas = "No se pudo leer la base de datos (" + error_ + ") · ";
    }
    return cuentas + ultimoIntercambio(estado, ahora);
}

std::string ResumenNodo::aviso() const {
    if (apartadas_ == 0) return {};
    return std::to_string(apartadas_) +
           (apartadas_ == 1 ? " entrada apartada" : " entradas apartadas");
}
