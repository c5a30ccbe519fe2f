// What a person does with what was set aside: try it again, or end it for good.

#include "ado/transaccion.h"
#include "comun/error_numerado.h"
#include "db/dao_conexion.h"

namespace {

ErrorNumerado sinEntrada(long id) {
    return ErrorNumerado(
        DAO_Conexion::kEntradaInexistente,
        "No hay ninguna entrada numero " + std::to_string(id) + " en ERRORES_SINCRONIZADOR");
}

std::string nombreDe(const EntradaError& e) {
    if (e.etapa == EtapaError::recepcion)
        return "el registro recibido " + e.idServidor + ", Tabla " + std::to_string(e.tabla);
    return "la fila " + std::to_string(e.idCola.value_or(0)) + " de la cola, Tabla " +
           std::to_string(e.tabla);
}

}  // namespace

std::string DAO_Conexion::reintentarApartada(long id) {
    const std::optional<EntradaError> e = errores_.entrada(id);
    if (!e) throw sinEntrada(id);
    if (e->estado != "apartada")
        return "Entrada " + std::to_string(id) + " (" + nombreDe(*e) + ") no esta apartada (" +
               e->estado + "); nada que reintentar";
    Transaccion transaccion(conexion_);
    errores_.reabrir(id, e->etapa == EtapaError::recepcion
                             ? std::optional<long>(reponerRegistro(*e))
                             : std::nullopt);
    transaccion.confirmar();
    return "Entrada " + std::to_string(id) + " (" + nombreDe(*e) + ") " +
           (e->etapa == EtapaError::recepcion ? "vuelve a la cola como recien recibido"
                                              : "se intentara otra vez en la proxima pasada");
}

// Each entry on its own: one that cannot be put back (a kept record that still cannot be stored)
// is named with its cause, and the others are put back all the same.
std::vector<DAO_Conexion::Reintento> DAO_Conexion::reintentarApartadas() {
    std::vector<Reintento> hecho;
    for (const EntradaError& e : errores_.entradas("apartada")) {
        try {
            hecho.push_back({true, reintentarApartada(e.id)});
        } catch (const ErrorNumerado& error) {
            hecho.push_back({false, "Entrada " + std::to_string(e.id) + " (" + nombreDe(e) +
                                        ") no se pudo reintentar: error " +
                                        std::to_string(error.numero()) + ": " +
                                        error.descripcion()});
        }
    }
    return hecho;
}

// A queue row is marked as the pass marks what it applied: it leaves the queue at the next purge.
std::string DAO_Conexion::descartarApartada(long id) {
    const std::optional<EntradaError> e = errores_.entrada(id);
    if (!e) throw sinEntrada(id);
    if (e->estado == "descartada")
        return "Entrada " + std::to_string(id) + " (" + nombreDe(*e) + ") ya estaba descartada";
    Transaccion transaccion(conexion_);
    if (e->etapa == EtapaError::aplicacion && e->idCola && e->estado != "omitido")
        marcarAplicada(*e->idCola, e->tabla);
    errores_.descartar(id);
    transaccion.confirmar();
    return "Entrada " + std::to_string(id) + " (" + nombreDe(*e) + ") descartada";
}
