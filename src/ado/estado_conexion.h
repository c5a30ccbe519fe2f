// The inside of an open connection, shared by the connection, its result sets and its guards:
// the SQLite handle, its transaction, the prepared statements kept and the tables' columns.
#pragma once

#include <sqlite3.h>

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ado/dialecto_jet.h"
#include "ado/punteros_sqlite.h"
#include "ado/recordset.h"

struct SentenciaPreparada {
    SentenciaSqlite sentencia;
    ClaseSentencia clase = ClaseSentencia::Otra;
    std::vector<MarcadorDeColumna> marcadores;
};

struct EstadoConexion {
    BaseSqlite db;
    std::string ruta;

    void cerrar();
    void exigirAbierta() const;  // 3704 once closed

    // The write transaction begun through this layer (BEGIN IMMEDIATE), known by a number that
    // is never reused (`transaccion`), so that a guard can tell its own transaction from a later
    // one. Raises 3003 when one is already open, 3034 when the last one was lost and not ended.
    void iniciarTransaccion();
    // COMMIT. Raises 3034 when there is no transaction or SQLite gave it up (nothing of it was
    // written), and the database's error when COMMIT fails; the transaction then stays open
    // unless SQLite gave it up.
    void confirmarTransaccion();
    // ROLLBACK, when SQLite still holds the transaction; the layer's transaction ends either way.
    void revertirTransaccion();
    // SQLite holds an open transaction.
    bool enTransaccion() const;
    // SQLite gave up the layer's transaction on its own (some failures do: a full disk, an I/O
    // error, a ROLLBACK conflict clause); until it is ended, every statement is refused (3034)
    // instead of running outside it, each committed by itself.
    bool transaccionPerdida() const;
    unsigned long transaccion = 0;   // 0: no transaction begun through the layer
    unsigned long ultimoNumero = 0;  // the last one given to a transaction or a savepoint

    // Runs a statement of SQLite's own without a result (BEGIN, SAVEPOINT...).
    void ejecutarDirecto(const std::string& sql);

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
