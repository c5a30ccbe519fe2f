#include "db/grupo_de_escritura.h"

void GrupoDeEscritura::abrir() {
    if (transaccion_) return;
    bool sigueRafaga = false;
    if (anterior_.cierre) {
        const Cronometro::Instante ahora = cronometro_.ahora();
        const auto libre = ahora - *anterior_.cierre;
        if (libre < kPausa) {
            sigueRafaga = ahora - anterior_.inicioRafaga < kRetencion;
            if (!sigueRafaga) cronometro_.esperar(kPausa - libre);
        }
    }
    transaccion_.emplace(conexion_);
    inicio_ = sigueRafaga ? anterior_.inicioRafaga : cronometro_.ahora();
    anterior_.inicioRafaga = inicio_;
    unidades_ = 0;
}

bool GrupoDeEscritura::unidadHecha() {
    ++unidades_;
    return unidades_ >= kUnidadesMaximas || cronometro_.ahora() - inicio_ >= kRetencion;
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
    anterior_.cierre = cronometro_.ahora();
}
