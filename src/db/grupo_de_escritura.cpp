#include "db/grupo_de_escritura.h"

#include <thread>

void GrupoDeEscritura::abrir() {
    if (transaccion_) return;
    if (ultimoCierre_) {
        const auto libre = Reloj::now() - *ultimoCierre_;
        if (libre < kPausa) std::this_thread::sleep_for(kPausa - libre);
    }
    transaccion_.emplace(conexion_);
    inicio_ = Reloj::now();
    unidades_ = 0;
}

bool GrupoDeEscritura::unidadHecha() {
    ++unidades_;
    if (unidades_ < kUnidadesMaximas && Reloj::now() - inicio_ < kRetencion) return false;
    confirmar();
    return true;
}

void GrupoDeEscritura::confirmar() {
    if (!transaccion_) return;
    try {
        transaccion_->confirmar();
    } catch (...) {
        descartar();  // a failed commit is rolled back
        throw;
    }
    transaccion_.reset();
    ultimoCierre_ = Reloj::now();
}

void GrupoDeEscritura::descartar() {
    transaccion_.reset();
    ultimoCierre_ = Reloj::now();
}
