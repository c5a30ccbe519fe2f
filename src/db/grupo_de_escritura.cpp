#include "db/grupo_de_escritura.h"

#include <algorithm>
#include <thread>

void GrupoDeEscritura::abrir() {
    if (transaccion_) return;
    if (anterior_.cierre) {
        const auto pausa = std::min<Reloj::duration>(kPausa, anterior_.retencion);
        const auto libre = Reloj::now() - *anterior_.cierre;
        if (libre < pausa) std::this_thread::sleep_for(pausa - libre);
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
        cerrado();  // a failed commit is rolled back
        throw;
    }
    cerrado();
}

void GrupoDeEscritura::descartar() {
    cerrado();
}

void GrupoDeEscritura::cerrado() {
    transaccion_.reset();
    anterior_.cierre = Reloj::now();
    anterior_.retencion = *anterior_.cierre - inicio_;
}
