// The values the program reads once at start-up and keeps for the whole run, shared by the
// window, the cycle and the operations of the database object.
#pragma once

#include <cstdint>
#include <string>

extern std::string gRutaBaseDatos;  // the database path, from "Acceso"
extern std::string gFechaSistema;   // the business date, year-month-day
extern std::string gIdCliente;      // the client identifier ("CLAVE")
extern std::string gRegimen;        // the tax regime
extern bool gEsTerminalCliente;
extern bool gEsServidor;
extern int16_t gDigitosCodigoInv;  // prefix length of inventory codes
