// The command line of servidor-central: where it listens, where it keeps the rows, how it
// hands them out, and the fault mode for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "servidor/fallas.h"
#include "servidor/servicio_central.h"

struct OpcionesServidor {
    std::string direccion = "127.0.0.1";
    std::uint16_t puerto = 80;
    std::string base;  // empty: in memory
    AjustesServicio servicio;
    Falla falla = Falla::Ninguna;
    int pausaMs = 20;
    bool ayuda = false;
    std::string error;  // not empty when the command line is wrong
};

OpcionesServidor leerOpcionesServidor(const std::vector<std::string>& argumentos);

extern const char* const kUsoServidor;
