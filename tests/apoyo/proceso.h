// Runs another program to its end, as a person runs it from a shell, with a given standard input,
// for the tests that check our programs and the SQLite clients from outside.
#pragma once

#include <string>
#include <vector>

struct SalidaProceso {
    int estado = -1;  // exit status; -1 when the program could not run or was killed
    std::string salida, errores;
};

// Runs argumentos[0] (searched in PATH when it has no '/') with the rest as its arguments and
// `entrada` as its standard input; returns its status and everything it wrote.
SalidaProceso correrProceso(const std::vector<std::string>& argumentos,
                            const std::string& entrada = "");
