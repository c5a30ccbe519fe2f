#include "comun/interfaz_terminal.h"

#include <iostream>

void InterfazTerminal::mensaje(const std::string& texto) {
    std::cerr << texto << std::endl;
}
void InterfazTerminal::consola(const std::string& texto) {
    std::cout << texto << std::endl;
}
void InterfazTerminal::portapapeles(const std::string&) {}
