/*
 * Runs the retention rounds. The constructor starts one at once and the timer starts one every
 * `intervalo`. A round hands batches to the worker threads one after another. Each job returns a
 * callable that reports the batch to loteHecho, which asks for the next batch until one comes back
 * short. enCurso_ makes a tick that falls during a round do nothing, and retiradas_ sums the rows
 * of the whole round for the closing log line.
 */
#include "servidor/retiro_periodico.h"

#include <cmath>

RetiroPeriodico::RetiroPeriodico(TrabajadoresCentral& trabajadores,
                                 ServidorCentral::Bitacora bitacora,
                                 std::chrono::milliseconds intervalo)
    : trabajadores_(trabajadores), bitacora_(std::move(bitacora)) {
    QObject::connect(&intervalo_, &QTimer::timeout, [this] { empezar(); });
    intervalo_.start(intervalo);
    empezar();
}

void RetiroPeriodico::empezar() {
    // A tick during a running round is dropped, not queued; the next tick starts the following
    // round.
    if (enCurso_) return;
    enCurso_ = true;
    retiradas_ = 0;
    lote();
}

void RetiroPeriodico::lote() {
    // The job holds only a weak reference to vivo_, so the callable it returns can tell whether
    // this object still exists before touching it.
    trabajadores_.encargar([this, vivo = std::weak_ptr<int>(vivo_)](ServicioCentral& servicio) {
        long retiradas = 0;
        std::string error;
        try {
            retiradas = servicio.retirarAcusadas(kLote);
        } catch (const std::exception& e) {
            error = e.what();
        }
        const double dias = servicio.ajustes().retencionDias;
        return [this, vivo, retiradas, error, dias] {
            if (!vivo.expired()) loteHecho(retiradas, error, dias);
        };
    });
}

void RetiroPeriodico::loteHecho(long retiradas, const std::string& error, double dias) {
    if (!error.empty() && bitacora_) bitacora_("retiro de filas acusadas: " + error);
    retiradas_ += retiradas;
    // A full batch means more rows may be waiting, so another batch follows: 500 removed asks
    // again, 499 ends the round. A failed batch counts 0 rows and ends it too.
    if (retiradas == kLote) return lote();
    enCurso_ = false;
    if (retiradas_ > 0 && bitacora_)
        bitacora_("retiradas " + std::to_string(retiradas_) + " filas acusadas hace mas de " +
                  std::to_string(std::lround(dias)) + " dias");
}
