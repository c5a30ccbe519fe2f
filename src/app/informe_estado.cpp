#include "app/informe_estado.h"

#include "comun/fechas.h"
#include "json/cadena_json.h"

namespace {

std::string fechaONulo(const std::optional<double>& fecha) {
    return fecha ? cadenaJson(fechaLocal(*fecha)) : "null";
}

std::string entradaJson(const EntradaError& e) {
    return "{\"id\": " + std::to_string(e.id) +
           ", \"idCola\": " + (e.idCola ? std::to_string(*e.idCola) : "null") +
           ", \"tabla\": " + std::to_string(e.tabla) +
           ", \"etapa\": " + cadenaJson(nombreEtapa(e.etapa)) +
           // The stage under its old name, for the scripts that read it: it goes next version.
           ", \"origen\": " + cadenaJson(nombreEtapa(e.etapa)) +
           ", \"nodoOrigen\": " + cadenaJson(e.origen) +
           ", \"intentos\": " + std::to_string(e.intentos) +
           ", \"error\": " + std::to_string(e.numero) +
           ", \"descripcion\": " + cadenaJson(e.descripcion) +
           ", \"primera\": " + cadenaJson(fechaLocal(e.primera)) +
           ", \"ultima\": " + cadenaJson(fechaLocal(e.ultima)) + "}";
}

std::string listaJson(const std::vector<EntradaError>& entradas) {
    std::string json = "[";
    for (std::size_t i = 0; i < entradas.size(); ++i)
        json += (i ? ",\n    " : "\n    ") + entradaJson(entradas[i]);
    return json + (entradas.empty() ? "]" : "\n  ]");
}

std::string entradaTexto(const EntradaError& e) {
    const std::string que = e.etapa == EtapaError::aplicacion
                                ? "fila " + std::to_string(e.idCola.value_or(0)) + " de la cola"
                                : "registro recibido " + e.idServidor;
    return "  #" + std::to_string(e.id) + " " + que + " (Tabla " + std::to_string(e.tabla) +
           ", de " + e.origen + "): " + std::to_string(e.intentos) + " intento" +
           (e.intentos == 1 ? "" : "s") + ", error " + std::to_string(e.numero) + ": " +
           e.descripcion + "\n      primera vez " + fechaLocal(e.primera) + ", ultima " +
           fechaLocal(e.ultima) + "\n";
}

std::string detenidaJson(const std::optional<PasadaDetenida>& d) {
    if (!d) return "null";
    const std::optional<EntradaError>& f = d->fila;
    return "{\"desde\": " + cadenaJson(fechaLocal(d->desde)) +
           ", \"idCola\": " + (f && f->idCola ? std::to_string(*f->idCola) : "null") +
           ", \"tabla\": " + (f ? std::to_string(f->tabla) : "null") +
           ", \"intentos\": " + (f ? std::to_string(f->intentos) : "null") +
           ", \"intentosPermitidos\": " + std::to_string(d->intentosPermitidos) +
           ", \"apartadaDesde\": " + cadenaJson(fechaLocal(d->apartadaDesde)) + "}";
}

std::string detenidaTexto(const PasadaDetenida& d) {
    std::string t = "Pasada detenida desde " + fechaLocal(d.desde);
    if (!d.fila) return t + "\n";
    const EntradaError& f = *d.fila;
    t += " por la fila " + std::to_string(f.idCola.value_or(0)) + " de la cola (Tabla " +
         std::to_string(f.tabla) + "): " + std::to_string(f.intentos) + " de " +
         std::to_string(d.intentosPermitidos) + " intentos, error " + std::to_string(f.numero) +
         ": " + f.descripcion + "\n  se apartara ";
    const long faltan = d.intentosPermitidos - f.intentos;
    if (faltan > 0)
        t += "tras " + std::to_string(faltan) + " intento" + (faltan == 1 ? "" : "s") +
             " mas, no antes de ";
    else
        t += "en su proximo intento desde ";
    return t + fechaLocal(d.apartadaDesde) + "\n";
}

std::string cuando(const std::optional<double>& fecha) {
    return fecha ? fechaLocal(*fecha) : "nunca";
}

}  // namespace

std::string fechaLocal(double serial) {
    return formatearFecha(serial, "yyyy-MM-dd HH:mm:ss");
}

const char* nombrePaso(PasoCiclo paso) {
    switch (paso) {
        case PasoCiclo::getData:
            return "getData";
        case PasoCiclo::setData:
            return "setData";
        case PasoCiclo::aplicacion:
            return "aplicacion";
    }
    return "";
}

std::optional<std::string> atraso(const EstadoSincronizacion& e, double ahora, long minutos) {
    std::optional<double> exito = e.getData;
    if (e.setData && (!exito || *e.setData > *exito)) exito = e.setData;
    if (e.ultimoError && e.ultimoError->paso != PasoCiclo::aplicacion &&
        (!exito || e.ultimoError->fecha > *exito))
        return std::string("el ultimo intercambio fallo (") + nombrePaso(e.ultimoError->paso) +
               ", error " + std::to_string(e.ultimoError->numero) + ": " +
               e.ultimoError->descripcion + ")";
    if (!exito) return "ningun intercambio con el servidor ha salido bien";
    const double minutosSinExito = (ahora - *exito) * 24 * 60;
    if (minutosSinExito > static_cast<double>(minutos))
        return "el ultimo intercambio bueno fue hace " +
               std::to_string(static_cast<long>(minutosSinExito)) + " min (mas de " +
               std::to_string(minutos) + ")";
    return std::nullopt;
}

int salidaDeEstado(const SituacionNodo& s, const std::optional<std::string>& atraso) {
    return s.apartadas.empty() && !s.estado.pasoFallido && !atraso ? 0 : 1;
}

std::string jsonEstado(const SituacionNodo& s, const std::optional<std::string>& atraso) {
    std::string destinos = "{";
    for (std::size_t i = 0; i < s.porDestino.size(); ++i)
        destinos += (i ? ", " : "") + cadenaJson(s.porDestino[i].first) + ": " +
                    std::to_string(s.porDestino[i].second);
    destinos += "}";
    const EstadoSincronizacion& e = s.estado;
    std::string error = "null";
    if (e.ultimoError)
        error = "{\"fecha\": " + cadenaJson(fechaLocal(e.ultimoError->fecha)) +
                ", \"numero\": " + std::to_string(e.ultimoError->numero) +
                ", \"descripcion\": " + cadenaJson(e.ultimoError->descripcion) +
                ", \"paso\": " + std::to_string(static_cast<int>(e.ultimoError->paso)) + "}";
    return "{\n  \"nodo\": " + cadenaJson(s.nodo) + ",\n  \"base\": " + cadenaJson(s.base) +
           ",\n  \"salida\": {\"pendientes\": " + std::to_string(s.salidaPendientes) +
           ", \"porDestino\": " + destinos + ", \"masAntigua\": " + fechaONulo(s.masAntigua) +
           ", \"masAntiguaId\": " + (s.masAntiguaId ? std::to_string(*s.masAntiguaId) : "null") +
           "},\n  \"entrada\": {\"pendientes\": " + std::to_string(s.entradaPendientes) +
           ", \"detenida\": " + detenidaJson(s.detenida) +
           "},\n  \"apartadas\": " + listaJson(s.apartadas) +
           ",\n  \"omitidos\": " + listaJson(s.omitidos) +
           ",\n  \"ultimoExito\": {\"getData\": " + fechaONulo(e.getData) +
           ", \"setData\": " + fechaONulo(e.setData) +
           ", \"aplicacion\": " + fechaONulo(e.aplicacion) + "},\n  \"ultimoError\": " + error +
           ",\n  \"alDia\": " + (atraso ? "false" : "true") +
           ", \"atraso\": " + (atraso ? cadenaJson(*atraso) : "null") + "\n}\n";
}

std::string textoEstado(const SituacionNodo& s, const std::optional<std::string>& atraso) {
    std::string t = "Sucursal " + s.nodo + "\nBase de datos: " + s.base + "\n\n";
    t += "Por enviar: " + std::to_string(s.salidaPendientes) + " fila" +
         (s.salidaPendientes == 1 ? "" : "s");
    for (const auto& [destino, n] : s.porDestino)
        t += "\n  para " + destino + ": " + std::to_string(n);
    if (s.masAntigua)
        t += "\n  la mas antigua (fila " + std::to_string(s.masAntiguaId.value_or(0)) +
             ") espera desde " + fechaLocal(*s.masAntigua);
    t += "\nPor aplicar: " + std::to_string(s.entradaPendientes) + " fila" +
         (s.entradaPendientes == 1 ? "" : "s") + "\n";
    if (s.detenida) t += detenidaTexto(*s.detenida);
    t += "\n";
    t += "Apartadas: " + std::to_string(s.apartadas.size()) + "\n";
    for (const EntradaError& e : s.apartadas) t += entradaTexto(e);
    if (!s.apartadas.empty()) t += "  (sincronizador --reintentar ID|todas, o --descartar ID)\n";
    t += "Pasos omitidos: " + std::to_string(s.omitidos.size()) + "\n";
    for (const EntradaError& e : s.omitidos) t += entradaTexto(e);
    const EstadoSincronizacion& e = s.estado;
    t += "\nUltimo exito: getData " + cuando(e.getData) + ", setData " + cuando(e.setData) +
         ", aplicacion " + cuando(e.aplicacion) + "\n";
    if (e.ultimoError)
        t += std::string("Ultimo error") + (e.pasoFallido ? " (el ultimo paso fallo)" : "") + ": " +
             fechaLocal(e.ultimoError->fecha) + ", paso " + nombrePaso(e.ultimoError->paso) +
             ", error " + std::to_string(e.ultimoError->numero) + ": " +
             e.ultimoError->descripcion + "\n";
    else
        t += "Ultimo error: ninguno\n";
    t += atraso ? "Con el servidor: atrasada, " + *atraso + "\n" : "Con el servidor: al dia\n";
    return t;
}
