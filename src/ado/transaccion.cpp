#include "ado/transaccion.h"

#include "ado/conexion.h"
#include "ado/errores_ado.h"
#include "ado/estado_conexion.h"

Transaccion::Transaccion(Conexion& conexion) : estado_(conexion.estado_) {
    estado_->iniciarTransaccion();
    numero_ = estado_->transaccion;
}

Transaccion::~Transaccion() {
    if (estado_->transaccion != numero_) return;  // confirmed, or ended with its connection
    try {
        estado_->revertirTransaccion();
    } catch (...) {
        // ROLLBACK does not fail once SQLite holds the transaction; were it to, the file would
        // still keep nothing of it: it is never committed, and closing rolls it back.
    }
}

void Transaccion::confirmar() {
    if (estado_->transaccion != numero_) throw errores_ado::sinTransaccion();
    estado_->confirmarTransaccion();
}

bool Transaccion::viva() const {
    return estado_->transaccion == numero_ && estado_->enTransaccion();
}
