#include "app/vigilancia_systemd.h"

#include <systemd/sd-daemon.h>

#include "app/ciclo.h"

void avisarListoASystemd() {
    sd_notify(0, "READY=1");
}

void vigilarConSystemd(CicloSincronizacion& ciclo) {
    QObject::connect(&ciclo, &CicloSincronizacion::cicloCompletado,
                     [] { sd_notify(0, "WATCHDOG=1"); });
}
