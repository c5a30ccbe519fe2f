// sincro-sql: runs Jet SQL statements read from standard input against a node database, through
// the same layer the synchroniser uses, and prints the rows each one returns.

#include <filesystem>
#include <iostream>
#include <string>

#include "comun/error_numerado.h"
#include "comun/interfaz_terminal.h"
#include "comun/texto.h"
#include "db/dao_conexion.h"
#include "esquema/esquema.h"

namespace {

const char* const kUso =
    "Uso: sincro-sql [--crear] BASE\n"
    "Lee sentencias SQL (dialecto de Access), una por linea, de la entrada estandar y las ejecuta\n"
    "sobre la base BASE. --crear crea antes una base nueva con el esquema del punto de venta.\n";

bool devuelveFilas(const std::string& sentencia) {
    std::string primera = sentencia.substr(0, sentencia.find_first_of(" \t("));
    for (char& c : primera) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return primera == "SELECT";
}

void imprimir(Recordset& rs) {
    for (int i = 0; i < rs.FieldCount(); ++i) std::cout << (i ? "\t" : "") << rs.Fields(i).Name();
    std::cout << '\n';
    for (; !rs.Eof(); rs.MoveNext()) {
        for (int i = 0; i < rs.FieldCount(); ++i) {
            const Variante& v = rs.Fields(i).Value();
            std::cout << (i ? "\t" : "") << (v.esNull() ? "NULL" : v.texto());
        }
        std::cout << '\n';
    }
}

// Runs every line; returns false when one of them failed.
bool ejecutarEntrada(DAO_Conexion& dao) {
    bool todoBien = true;
    for (std::string linea; std::getline(std::cin, linea);) {
        const std::string sentencia(recortar(linea, " \t\r;"));
        if (sentencia.empty()) continue;
        try {
            if (devuelveFilas(sentencia)) {
                Recordset rs = dao.Query(sentencia);
                imprimir(rs);
            } else {
                dao.comando(sentencia);
            }
        } catch (const ErrorNumerado& e) {
            std::cerr << "error " << e.numero() << ": " << e.descripcion() << std::endl;
            todoBien = false;
        }
        std::cout.flush();
    }
    return todoBien;
}

}  // namespace

int main(int argc, char** argv) {
    std::string base;
    bool crear = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--crear")
            crear = true;
        else if (a == "--help" || a == "-h")
            return std::cout << kUso, 0;
        else if (base.empty())
            base = a;
        else
            return std::cerr << kUso, 2;
    }
    if (base.empty()) return std::cerr << kUso, 2;

    InterfazTerminal interfaz;
    DAO_Conexion dao(interfaz);
    try {
        if (crear) crearBaseDeDatos(base);
        dao.setDataFile(base);
        dao.conectar();
    } catch (const ErrorNumerado& e) {
        std::cerr << "error " << e.numero() << ": " << e.descripcion() << std::endl;
        return 2;
    }
    return ejecutarEntrada(dao) ? 0 : 1;
}
