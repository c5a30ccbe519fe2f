// servidor-central --revisar: how every node stands, for cron and monitoring systems, with the
// exit status their plugins use.
#pragma once

#include <ostream>

#include "servidor/almacen_central.h"
#include "servidor/estado_nodo.h"

// Writes a summary line, then one line per node that is not al día (the worst first), and
// returns 0 when all are al día, 1 when some is atrasada or con apartadas (and none sin
// contacto), 2 when some is sin contacto.
int revisarNodos(AlmacenCentral& almacen, const Umbrales& umbrales, double ahora,
                 std::ostream& salida);
