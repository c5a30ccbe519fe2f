// The settings a node reads from its own database at start-up and keeps for the whole run: its
// business date, client, tax regime and roles. Each database object holds the settings of its node.
#pragma once

#include <cstdint>
#include <string>

struct AjustesNodo {
    std::string gFechaSistema;  // the business date, year-month-day
    std::string gIdCliente;     // the client identifier ("CLAVE")
    std::string gRegimen;       // the tax regime
    bool gEsTerminalCliente = false;
    bool gEsServidor = false;
    int16_t gDigitosCodigoInv = 4;  // prefix length of inventory codes
};
