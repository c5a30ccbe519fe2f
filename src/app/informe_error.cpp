#include "app/informe_error.h"

#include "app/consola.h"

void informarError(Interfaz& interfaz, clsSystray& bandeja, const std::exception& error) {
    const std::string linea = lineaDeError(error);
    interfaz.consola(linea);
    bandeja.SetIcon(IconoBandeja::pctError, linea);
}
