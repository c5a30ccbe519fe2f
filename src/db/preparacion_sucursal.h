// What a branch's database must hold before the synchroniser can work on it (the settings of
// XX0100 that name the branch, its business date, its client's branches): what is missing, and
// the writing of it, for a new database or one the point of sale made.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

class DAO_Conexion;

// One thing the database lacks.
struct Falta {
    std::string que;      // what, as a person looks for it ("el ajuste \"CLAVE\" de XX0100")
    std::string opcion;   // the option of `sincronizador --preparar` that writes it
    bool impide = false;  // the node refuses to start without it (otherwise it does without)
};

// Everything the database lacks, those that stop the node first. Reads only.
std::vector<Falta> revisarSucursal(DAO_Conexion& dao);
// Whether any of them stops the node.
bool impidenArrancar(const std::vector<Falta>& faltas);
// The message of a database that lacks what the node needs: what it lacks, all of it, and the
// command that completes it.
std::string mensajeNoLista(const std::string& base, const std::vector<Falta>& faltas);

// What `sincronizador --preparar` writes; what is not given is left as it is.
struct DatosSucursal {
    std::optional<std::string> cliente;         // "CLAVE"
    std::optional<std::string> sucursal;        // "Codigo Sucursales y Agencias"
    std::optional<std::string> regimen;         // "REGIMEN"
    std::optional<std::string> nombre;          // "Nombre Establecimiento"
    std::optional<std::string> identificacion;  // "Numero Identificacion"
    std::optional<std::string> digitos;         // "Digitos Codigo Inv"
    std::optional<double> fecha;                // the business date (a date serial)
    // The client's branches (code and name) for SucYAgen; this branch is always among them.
    std::vector<std::pair<std::string, std::string>> sucursales;

    bool vacios() const;
};

// Writes the settings given, in one transaction: a setting is replaced, the "Registro de Control"
// row of Comandas made (with today's date unless one is given) or its date changed, a branch of
// the client added when SucYAgen lacks it. Returns one line per thing written; with nothing
// given, writes nothing.
std::vector<std::string> prepararSucursal(DAO_Conexion& dao, const DatosSucursal& datos);
