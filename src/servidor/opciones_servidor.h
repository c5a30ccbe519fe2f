// The command line of servidor-central: where it listens and how (plain text or TLS), where it
// keeps the rows, how it hands them out and for how long it keeps them, the caps on its
// connections, the fault mode for tests, and the orders that keep its registry of nodes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "servidor/estado_nodo.h"
#include "servidor/fallas.h"
#include "servidor/servicio_central.h"
#include "servidor/servidor_central.h"

// An order on the registry of nodes, run on the store and then the program ends.
enum class OrdenNodos { Ninguna, Alta, Baja, Lista };

struct OpcionesServidor {
    std::string direccion = "127.0.0.1";
    std::uint16_t puerto = 80;
    std::string base;  // empty: SQLite in memory; a path: a SQLite file; or PostgreSQL's
    int hilos = 0;     // threads serving requests, each with its store connection (0: the default)
    AjustesServicio servicio;
    LimitesConexion limites;
    std::string certificado;  // with `llave`: TLS
    std::string llave;
    Falla falla = Falla::Ninguna;
    int pausaMs = 20;
    // The admin listener (--admin): off unless given; loopback unless an address is given.
    std::optional<std::pair<std::string, std::uint16_t>> admin;
    std::string adminToken;  // the file of the token (--admin-token)
    Umbrales umbrales;       // --atraso, --sin-contacto
    bool revisar = false;    // --revisar: judge every node, print, and end
    OrdenNodos orden = OrdenNodos::Ninguna;
    std::string nodo;    // of --alta-nodo and --baja-nodo
    std::string nombre;  // of --alta-nodo
    bool ayuda = false;
    std::string error;  // not empty when the command line is wrong
};

OpcionesServidor leerOpcionesServidor(const std::vector<std::string>& argumentos);

// The threads that serve requests: those asked for, or by default 16 on PostgreSQL and 1 on
// SQLite, which has one writer.
int hilosDe(const OpcionesServidor& opciones);

extern const char* const kUsoServidor;
