// A user interface for tests that records every message box, console entry and clipboard text,
// so that a test can read what the person at the workstation would have seen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "comun/interfaz.h"

class InterfazGrabadora : public Interfaz {
  public:
    void mensaje(const std::string& texto) override;
    void consola(const std::string& texto) override;
    void portapapeles(const std::string& texto) override;
    void procesarEventos() override;

    std::vector<std::string> mensajes;
    std::vector<std::string> lineasConsola;
    std::string textoPortapapeles;
    int eventosProcesados = 0;
    // Runs while a message box is shown, as whatever else happens meanwhile.
    std::function<void()> mientrasSeMuestra;
};
