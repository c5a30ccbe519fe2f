// What the central relay knows of each node, for the operator's views: its registry entry, its
// last requests, the rows waiting for it, what it sent, its refusals and the health it reported.
// Times are seconds since 1970-01-01 UTC.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "http/salud.h"

// A request of the node the relay refused, and why.
struct RechazoNodo {
    double en = 0;
    std::string motivo;
};

// The health the node told with its latest signed request, and when it arrived.
struct SaludNodo {
    double recibida = 0;
    SaludReportada salud;
};

struct FigurasNodo {
    std::string nodo;  // its idSyA
    std::string nombre;
    std::string cliente;      // the idSyA without its five-digit branch code
    bool registrado = false;  // false: seen by a relay started --abierto only
    double alta = 0;          // when it was registered (0: not registered)
    std::optional<double> ultimaPeticion, ultimoGetData, ultimoSetData;
    long pendientes = 0;                        // rows held for it and not acknowledged
    std::optional<double> pendienteMasAntigua;  // when the oldest of them arrived
    long entregadasSinAcuse = 0;                // of those, handed out at least once
    long enviadasHoy = 0, enviadasTotal = 0;    // rows it sent that the relay took (no receipts)
    long rechazos = 0;                          // its requests refused, in all
    std::optional<RechazoNodo> ultimoRechazo;
    std::optional<SaludNodo> salud;
};

// What a relay saw of one node since it last wrote to the store: the latest times, the health,
// and what to add to its counts.
struct ObservacionNodo {
    std::optional<double> ultimaPeticion, ultimoGetData, ultimoSetData;
    std::optional<SaludNodo> salud;
    long enviadas = 0;                  // in all
    long enviadasDia = 0;               // of those, on the local day `dia`
    long dia = 0;                       // a local day, as a date serial's whole part
    std::vector<RechazoNodo> rechazos;  // the latest, at most kRechazosGuardados
    long rechazosTotal = 0;
};

// The refusals kept per node (the latest), in the store and between two writes.
inline constexpr std::size_t kRechazosGuardados = 20;
