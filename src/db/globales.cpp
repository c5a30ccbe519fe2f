#include "db/globales.h"

std::string gRutaBaseDatos;
std::string gFechaSistema;
std::string gIdCliente;
std::string gRegimen;
bool gEsTerminalCliente = false;
bool gEsServidor = false;
int16_t gDigitosCodigoInv = 4;
