// The operator's views of every node, written from plain figures: the HTML page of all the
// nodes and the page of one, the same data as JSON, and the Prometheus metrics with the relay
// process's own counts. Everything a node told or named is escaped for where it goes.
#pragma once

#include <string>
#include <vector>

#include "servidor/estado_nodo.h"
#include "servidor/figuras_nodo.h"
#include "servidor/metricas_proceso.h"

// What every view shows: the nodes (ordered by idSyA), the time they are judged at, and the
// thresholds that judge them.
struct Panorama {
    std::vector<FigurasNodo> nodos;
    double ahora = 0;
    Umbrales umbrales;
};

// The page of every node, one row each grouped by client, refreshing itself every
// `refrescoSegundos`. `porEstado`: the worst first (the clients by their worst node, the
// nodes of each by their state, then by how long their oldest row waits); else by idSyA.
std::string paginaEstado(const Panorama& panorama, bool porEstado, int refrescoSegundos = 15);
// The page of one node: its figures, the health it reported and its latest refusals.
std::string paginaNodo(const FigurasNodo& nodo, const std::vector<RechazoNodo>& rechazos,
                       const Panorama& panorama, int refrescoSegundos = 15);
// The page of a node the relay does not know.
std::string paginaNodoDesconocido(const std::string& nodo);

// {"generado", "umbrales", "nodos": [...]}, as the README documents it.
std::string estadoJson(const Panorama& panorama);

// The Prometheus text format (0.0.4): the figures of each node, labelled `nodo` and `cliente`,
// and the process's requests and their time.
std::string metricasPrometheus(const Panorama& panorama, const MetricasProceso& proceso);
