#include "herramientas/lector_lineas.h"

#include <editline/readline.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

namespace {
constexpr int kLineasDeHistorial = 1000;

// The line editor reads the keys by the characters of the process's locale, which is "C" until
// it is set: it would drop every byte of ñ or É. The database and the program speak UTF-8, so
// the terminal's UTF-8 locale is taken, or C.UTF-8 where the environment names none (a service,
// a fresh machine without locales).
void leerTecladoEnUtf8() {
    const char* elegido = std::setlocale(LC_CTYPE, "");
    if (elegido && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    std::setlocale(LC_CTYPE, "C.UTF-8");
}
}  // namespace

LectorLineas::LectorLineas(bool terminal, std::string historial)
    : terminal_(terminal), historial_(std::move(historial)) {
    if (!terminal_) return;
    leerTecladoEnUtf8();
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
