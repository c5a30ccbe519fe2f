/*
 * Counts answered requests by result and by time bucket, kept per bucket and made cumulative only
 * when read.
 */
#include "servidor/metricas_proceso.h"

#include <algorithm>

namespace {

// Any code other than 200 or a 4xx counts as error.
std::size_t resultadoDe(int codigo) {
    if (codigo == 200) return 0;
    if (codigo == 403) return 1;
    if (codigo >= 400 && codigo < 500) return 2;
    return 3;
}

}  // namespace

void MetricasProceso::anotar(int codigo, double segundos) {
    ++porResultado_[resultadoDe(codigo)];
    // lower_bound puts a time equal to a bound in that bound's bucket, e.g. 0.01 goes to index 1;
    // anything above 10 lands at index 11, the +Inf bucket.
    const auto cubeta = std::lower_bound(kLimites.begin(), kLimites.end(), segundos);
    ++cubetas_[static_cast<std::size_t>(cubeta - kLimites.begin())];
    ++cuenta_;
    suma_ += segundos;
}

std::array<long, MetricasProceso::kLimites.size()> MetricasProceso::acumuladas() const {
    std::array<long, kLimites.size()> acumuladas{};
    long total = 0;
    for (std::size_t i = 0; i < kLimites.size(); ++i) acumuladas[i] = total += cubetas_[i];
    return acumuladas;
}
