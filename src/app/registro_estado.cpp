#include "app/registro_estado.h"

#include "ado/espera_ocupado.h"
#include "comun/error_numerado.h"
#include "comun/reloj.h"

RegistroEstado::~RegistroEstado() {
    if (pendiente_) guardar(true);
}

void RegistroEstado::cargar() {
    try {
        estado_ = leerEstadoSincronizacion(dao_.conexion());
    } catch (const ErrorNumerado&) {
        // Unreadable now (the database busy, or not there): the state starts empty.
    }
}

void RegistroEstado::exito(PasoCiclo paso) {
    estado_.exito(paso, Reloj::ahora());
    anotar(paso, Resultado{});
}

void RegistroEstado::fallo(PasoCiclo paso, long numero, const std::string& descripcion) {
    estado_.fallo(paso, Reloj::ahora(), numero, descripcion);
    anotar(paso, Resultado{true, numero, descripcion});
}

void RegistroEstado::fallo(PasoCiclo paso, const std::exception& error) {
    const auto* numerado = dynamic_cast<const ErrorNumerado*>(&error);
    if (numerado)
        fallo(paso, numerado->numero(), numerado->descripcion());
    else
        fallo(paso, 0, error.what());
}

void RegistroEstado::salidaMasAntigua(std::optional<long> id) {
    if (id == estado_.salidaId) return;
    estado_.salidaId = id;
    estado_.salidaVista = id ? std::optional<double>(Reloj::ahora()) : std::nullopt;
    pendiente_ = true;
}

void RegistroEstado::anotar(PasoCiclo paso, const Resultado& resultado) {
    const auto anterior = ultimos_.find(paso);
    urgente_ = urgente_ || anterior == ultimos_.end() || !(anterior->second == resultado);
    ultimos_[paso] = resultado;
    pendiente_ = true;
    if (urgente_ || !ultimaEscritura_ ||
        dao_.cronometro().ahora() - *ultimaEscritura_ >= kEscrituraMinima)
        guardar();
}

void RegistroEstado::guardar(bool esperar) {
    Conexion& conexion = dao_.conexion();
    if (!conexion.abierta() || conexion.enTransaccion()) return;
    try {
        std::optional<EsperaOcupado> breve;
        if (!esperar) breve.emplace(conexion, kEsperaEscrituraMs);
        guardarEstadoSincronizacion(conexion, estado_);
        pendiente_ = urgente_ = false;
        ultimaEscritura_ = dao_.cronometro().ahora();
    } catch (const ErrorNumerado&) {
        // The database held or full: written with the next step.
    }
}
