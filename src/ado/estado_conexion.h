// The inside of an open connection, shared by the connection and the result sets it opened:
// the SQLite handle, the prepared statements kept for reuse, and the tables' column lists.
#pragma once

#include <sqlite3.h>

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ado/dialecto_jet.h"
#include "ado/recordset.h"

struct SentenciaPreparada {
    sqlite3_stmt* sentencia = nullptr;
    ClaseSentencia clase = ClaseSentencia::Otra;
    std::vector<MarcadorDeColumna> marcadores;
};

struct EstadoConexion {
    sqlite3* db = nullptr;
    std::string ruta;

    ~EstadoConexion() { cerrar(); }
    void cerrar();
    void exigirAbierta() const;  // 3704 once closed

    // The statement for a Jet text, translated and prepared once and kept for the next call.
    const SentenciaPreparada& preparar(std::string_view jet);
    // The statement for a text the layer wrote itself in SQLite's dialect.
    sqlite3_stmt* prepararNativa(const std::string& sql);
    // Binds the values to the markers by position; values past the last marker are ignored
    // (a saved query may take a parameter that its view does not use).
    void enlazarTodos(sqlite3_stmt* sentencia, const std::vector<Variante>& valores);
    // The same, each value that goes straight into a column first converted to its type.
    void enlazarTodos(const SentenciaPreparada& p, std::vector<Variante> valores);
    // Steps a statement to its end (rows, if any, are dropped) and resets it.
    void ejecutarHastaElFin(sqlite3_stmt* sentencia, std::string_view contexto);
    // Steps a statement through its rows, reading the columns from `desde` on, and resets it.
    // `rowids`, when given, receives column 0 of each row.
    std::vector<std::vector<Variante>> leerFilas(sqlite3_stmt* sentencia,
                                                 std::vector<DescripcionCampo>& campos, int desde,
                                                 std::vector<long long>* rowids,
                                                 std::string_view contexto);
    // The fields of the statement's columns from `desde` on, typed from the table column they
    // come from, else from the declared type; adEmpty when only the values can tell.
    std::vector<DescripcionCampo> describir(sqlite3_stmt* sentencia, int desde);

    const std::vector<ColumnaTabla>* columnas(std::string_view tabla);
    // Forgets translations and column lists after the schema changed.
    void olvidarEsquema();

  private:
    void olvidarSentencias();

    static constexpr size_t kCapacidadCache = 128;
    std::unordered_map<std::string, SentenciaPreparada> sentencias_;
    std::list<std::string> usoReciente_;  // most recent first
    std::unordered_map<std::string, std::list<std::string>::iterator> posicionUso_;
    std::unordered_map<std::string, std::vector<ColumnaTabla>> tablas_;
};

DescripcionCampo descripcionDeColumna(const ColumnaTabla& columna);
