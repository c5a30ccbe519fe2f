#include "apoyo/interfaz_grabadora.h"

void InterfazGrabadora::mensaje(const std::string& texto) {
    mensajes.push_back(texto);
    if (mientrasSeMuestra) mientrasSeMuestra();
}
void InterfazGrabadora::consola(const std::string& texto) {
    lineasConsola.push_back(texto);
}
void InterfazGrabadora::portapapeles(const std::string& texto) {
    textoPortapapeles = texto;
}
void InterfazGrabadora::procesarEventos() {
    ++eventosProcesados;
}
