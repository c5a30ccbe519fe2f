#include "herramientas/lector_lineas.h"

#include <editline/readline.h>

#include <cstdlib>
#include <iostream>
#include <memory>

namespace {
constexpr int kLineasDeHistorial = 1000;
}

LectorLineas::LectorLineas(bool terminal, std::string historial)
    : terminal_(terminal), historial_(std::move(historial)) {
    if (!terminal_) return;
    using_history();
    stifle_history(kLineasDeHistorial);
    if (!historial_.empty()) read_history(historial_.c_str());
}

LectorLineas::~LectorLineas() {
    if (terminal_ && !historial_.empty()) write_history(historial_.c_str());
}

std::optional<std::string> LectorLineas::leer(const char* indicador) {
    if (!terminal_) {
        std::string linea;
        if (!std::getline(std::cin, linea)) return std::nullopt;
        if (!linea.empty() && linea.back() == '\r') linea.pop_back();
        return linea;
    }
    const std::unique_ptr<char, decltype(&std::free)> leida(readline(indicador), &std::free);
    if (!leida) return std::nullopt;
    std::string linea(leida.get());
    if (linea.find_first_not_of(" \t") != std::string::npos) add_history(leida.get());
    return linea;
}
