#include "ado/punto_de_guardado.h"

#include "ado/conexion.h"
#include "ado/errores_ado.h"
#include "ado/estado_conexion.h"

PuntoDeGuardado::PuntoDeGuardado(Conexion& conexion) : estado_(conexion.estado_) {
    estado_->exigirAbierta();
    if (!estado_->enTransaccion()) throw errores_ado::sinTransaccion();
    if (estado_->transaccionPerdida()) throw errores_ado::transaccionPerdida();
    transaccion_ = estado_->transaccion;
    nombre_ = "jet_punto_" + std::to_string(++estado_->ultimoNumero);
    estado_->ejecutarDirecto("SAVEPOINT " + nombre_);
}

PuntoDeGuardado::~PuntoDeGuardado() {
    if (!vivo()) return;
    try {
        estado_->ejecutarDirecto("ROLLBACK TO " + nombre_);
        estado_->ejecutarDirecto("RELEASE " + nombre_);
    } catch (...) {
        // The unit could not be undone alone: the whole transaction goes, and is then lost
        // for its owner as when SQLite gives it up, so that it is never committed with half
        // the unit in it.
        sqlite3_exec(estado_->db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void PuntoDeGuardado::liberar() {
    if (liberado_) throw errores_ado::sinTransaccion();
    if (!vivo()) throw errores_ado::transaccionPerdida();
    estado_->ejecutarDirecto("RELEASE " + nombre_);
    liberado_ = true;
}

bool PuntoDeGuardado::vivo() const {
    return !liberado_ && estado_->transaccion == transaccion_ && estado_->enTransaccion();
}
