// What the relay's admin listener answers: GET /estado (the page of every node; ?orden=estado
// puts the worst first), /estado/NODO (one node), /estado.json and /metrics, read from the store
// once what this relay saw is written to it; with a token, only to who sends it as a Bearer.
#pragma once

#include <string>

#include "servidor/almacen_central.h"
#include "servidor/estado_nodo.h"
#include "servidor/metricas_proceso.h"
#include "servidor/peticion_http.h"
#include "servidor/seguimiento_nodos.h"
#include "servidor/servicio_central.h"

struct AjustesAdmin {
    Umbrales umbrales;
    std::string token;  // empty: no token is asked for
};

class ServicioAdmin {
  public:
    ServicioAdmin(AlmacenCentral& almacen, SeguimientoNodos& seguimiento,
                  const MetricasProceso& metricas, AjustesAdmin ajustes,
                  RelojCentral reloj = segundosDelSistema);

    // The whole answer (HTTP/1.0, UTF-8) to a complete or invalid request.
    std::string responder(const LectorPeticion& peticion);

  private:
    struct Pagina {
        int codigo = 200;
        std::string tipo;  // Content-Type
        std::string cuerpo;
    };
    Pagina pagina(const std::string& ruta, const std::string& consulta);
    bool autorizada(const LectorPeticion& peticion) const;

    AlmacenCentral& almacen_;
    SeguimientoNodos& seguimiento_;
    const MetricasProceso& metricas_;
    AjustesAdmin ajustes_;
    RelojCentral reloj_;
};
