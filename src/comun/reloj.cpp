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

double serialDeSegundos(double segundos) {
    const std::time_t t = static_cast<std::time_t>(std::floor(segundos));
    std::tm local{};
    localtime_r(&t, &local);
    PartesFecha p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
    return serialDeFecha(p).value_or(0);
}

std::string textoLocal(double segundos) {
    return formatearFecha(serialDeSegundos(segundos), "yyyy-MM-dd HH:mm:ss");
}

double segundosDeSerial(double serialLocal) {
    const PartesFecha p = partesDeSerial(serialLocal);
    std::tm local{};
    local.tm_year = p.anio - 1900;
    local.tm_mon = p.mes - 1;
    local.tm_mday = p.dia;
    local.tm_hour = p.hora;
    local.tm_min = p.minuto;
    local.tm_sec = p.segundo;
    local.tm_isdst = -1;  // whatever the zone said on that day
    return static_cast<double>(std::mktime(&local));
}

double Reloj::ahora() {
    if (fijado()) return *fijado();
    return serialDeSegundos(static_cast<double>(std::time(nullptr)));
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
