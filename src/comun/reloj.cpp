#include "comun/reloj.h"

#include <cmath>
#include <ctime>
#include <optional>

#include "comun/fechas.h"

namespace {
std::optional<double>& fijado() {
    static std::optional<double> valor;
    return valor;
}
}  // namespace

double Reloj::ahora() {
    if (fijado()) return *fijado();
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    PartesFecha p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
    return serialDeFecha(p).value_or(0);
}

double Reloj::hoy() {
    return std::floor(ahora());
}
void Reloj::fijar(double serial) {
    fijado() = serial;
}
void Reloj::liberar() {
    fijado().reset();
}
