/*
 * Holds a connection's state: the SQLite handle, a cache of prepared statements keyed by their Jet
 * text and evicted least-recently-used first, a cache of table columns keyed by upper-cased name,
 * and a transaction counter. A statement goes through preparar, which translates it with
 * DialectoJet using columnas as its schema source. enlazarTodos then converts the values bound to
 * column markers, and the statement runs through ejecutarHastaElFin, or through describir followed
 * by leerFilas. The counter is compared with SQLite's autocommit flag to notice a transaction that
 * SQLite ended by itself. olvidarEsquema drops both caches, so statements are translated again
 * against fresh column lists.
 */
#include "ado/estado_conexion.h"

#include "ado/conversion.h"
#include "ado/errores_ado.h"
#include "ado/texto_jet.h"

DescripcionCampo descripcionDeColumna(const ColumnaTabla& c) {
    // An autonumber column takes fixed attributes; any other column derives them from its type and
    // whether it admits Null.
    return {c.nombre, c.tipo,
            c.autonumerico ? kAtributosAutonumerico : atributosDeColumna(c.tipo, c.admiteNull),
            c.autonumerico};
}

void EstadoConexion::cerrar() {
    // The cached statements were prepared on this handle, so they are dropped before it is.
    olvidarSentencias();
    tablas_.clear();
    db.reset();  // rolls back a transaction still open
    // The counter is cleared so that a later open does not see a lost transaction.
    transaccion = 0;
}

void EstadoConexion::exigirAbierta() const {
    if (!db) throw errores_ado::objetoCerrado();
}

void EstadoConexion::ejecutarDirecto(const std::string& sql) {
    const int rc = sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr);
    // Errors here name the database file (ruta) as their context.
    if (rc != SQLITE_OK) throw errores_ado::deSqlite(db.get(), rc, ruta);
}

void EstadoConexion::iniciarTransaccion() {
    exigirAbierta();
    // Checked before the nesting test, because a lost transaction still leaves the counter
    // nonzero.
    if (transaccionPerdida()) throw errores_ado::transaccionPerdida();
    if (transaccion != 0) throw errores_ado::transaccionAnidada();
    // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here rather than at
    // the first write.
    ejecutarDirecto("BEGIN IMMEDIATE");
    // Each transaction gets a new, nonzero number; zero means no transaction was started or it has
    // ended.
    transaccion = ++ultimoNumero;
}

void EstadoConexion::confirmarTransaccion() {
    exigirAbierta();
    // SQLite already ended the transaction: the counter is cleared so a new one can begin, yet the
    // caller is still told that nothing was kept.
    if (transaccionPerdida()) {
        transaccion = 0;
        throw errores_ado::transaccionPerdida();
    }
    if (!enTransaccion()) throw errores_ado::sinTransaccion();
    try {
        ejecutarDirecto("COMMIT");
    } catch (const ErrorNumerado&) {
        // If SQLite still holds the transaction after a failed COMMIT (a busy database, say), the
        // counter stays so the caller can retry or roll back; otherwise it is cleared.
        if (!enTransaccion()) transaccion = 0;
        throw;
    }
    transaccion = 0;
}

void EstadoConexion::revertirTransaccion() {
    exigirAbierta();
    // The counter is cleared first, so it is zero even if ROLLBACK throws. ROLLBACK is sent only
    // while SQLite still holds a transaction, so reverting a lost one raises nothing.
    transaccion = 0;
    if (enTransaccion()) ejecutarDirecto("ROLLBACK");
}

bool EstadoConexion::enTransaccion() const {
    // With autocommit off, a transaction is open; a closed connection counts as having none.
    return db && !sqlite3_get_autocommit(db.get());
}

bool EstadoConexion::transaccionPerdida() const {
    // A transaction was started here but SQLite no longer holds one, so SQLite ended it on its
    // own.
    return transaccion != 0 && !enTransaccion();
}

void EstadoConexion::olvidarSentencias() {
    sentencias_.clear();
    usoReciente_.clear();
    posicionUso_.clear();
}

void EstadoConexion::olvidarEsquema() {
    olvidarSentencias();
    tablas_.clear();
}

const SentenciaPreparada& EstadoConexion::preparar(std::string_view jet) {
    // Refused while a transaction is lost, so that statements do not run in autocommit while the
    // caller believes they are inside a transaction.
    if (transaccionPerdida()) throw errores_ado::transaccionPerdida();
    const std::string clave(jet);
    if (auto it = sentencias_.find(clave); it != sentencias_.end()) {
        // On a hit, the key moves to the front of the recency list; splice moves the node, so the
        // iterator stored in posicionUso_ stays valid.
        usoReciente_.splice(usoReciente_.begin(), usoReciente_, posicionUso_[clave]);
        return it->second;
    }
    // A key starting with \x01 comes from prepararNativa and is run as is, with no translation and
    // no markers. The prefix keeps these keys apart from Jet text in the shared cache.
    SentenciaTraducida traducida =
        clave.rfind('\x01', 0) == 0
            ? SentenciaTraducida{clave.substr(1), ClaseSentencia::Otra, {}}
            : DialectoJet::traducir(jet, [this](std::string_view t) { return columnas(t); });
    sqlite3_stmt* preparada = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), traducida.sql.c_str(), -1, &preparada, nullptr);
    // Wrapped before rc is checked, so whatever was prepared is owned before any throw.
    SentenciaSqlite sentencia(preparada);
    if (rc != SQLITE_OK) throw errores_ado::deSqlite(db.get(), rc, jet);
    // Text holding only whitespace or comments prepares without error but yields no statement.
    if (!sentencia) throw errores_ado::sintaxis("empty statement");
    // When the cache is full, the least recently used entry at the back is evicted. vieja refers
    // into the list, so both maps are erased before pop_back destroys that string.
    if (sentencias_.size() >= kCapacidadCache) {
        const std::string& vieja = usoReciente_.back();
        sentencias_.erase(vieja);
        posicionUso_.erase(vieja);
        usoReciente_.pop_back();
    }
    usoReciente_.push_front(clave);
    posicionUso_[clave] = usoReciente_.begin();
    return sentencias_[clave] = {std::move(sentencia), traducida.clase,
                                 std::move(traducida.marcadores)};
}

sqlite3_stmt* EstadoConexion::prepararNativa(const std::string& sql) {
    // For example, "SELECT 1" is cached under "\x01SELECT 1".
    return preparar('\x01' + sql).sentencia.get();
}

void EstadoConexion::enlazarTodos(sqlite3_stmt* sentencia, const std::vector<Variante>& valores) {
    // Clearing first makes any marker without a supplied value Null rather than the previous run's
    // value.
    sqlite3_clear_bindings(sentencia);
    const int marcadores = sqlite3_bind_parameter_count(sentencia);
    // Extra values are ignored.
    for (int i = 0; i < marcadores && i < static_cast<int>(valores.size()); ++i)
        enlazar(sentencia, i + 1, valores[static_cast<size_t>(i)]);
}

void EstadoConexion::enlazarTodos(const SentenciaPreparada& p, std::vector<Variante> valores) {
    for (const MarcadorDeColumna& m : p.marcadores) {
        // A marker number outside the supplied values is skipped.
        if (m.marcador < 1 || m.marcador > static_cast<int>(valores.size())) continue;
        Variante& valor = valores[static_cast<size_t>(m.marcador - 1)];
        try {
            // Converted in this function's own copy of the values. If conversion throws, valor is
            // untouched, so the error shows the original value and names its column under 3464.
            valor = convertirParaColumna(valor, m.tipo);
        } catch (const ErrorNumerado&) {
            throw errores_ado::tiposEnCriterio(m.columna, valor);
        }
    }
    enlazarTodos(p.sentencia.get(), valores);
}

void EstadoConexion::ejecutarHastaElFin(sqlite3_stmt* sentencia, std::string_view contexto) {
    int rc;
    // Any rows produced are discarded; the statement simply runs to completion.
    while ((rc = sqlite3_step(sentencia)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // The error is built before the reset, so it carries the failing step's message.
        ErrorNumerado error = errores_ado::deSqlite(db.get(), rc, contexto);
        sqlite3_reset(sentencia);
        throw error;
    }
    // Reset so that the cached statement can run again.
    sqlite3_reset(sentencia);
}

namespace {
// The table column a result column comes from. SQLite names it as the table declares it, so the
// name is looked up as it is first (a query of many columns describes each one, for every
// query); the comparison without regard to case is the fallback.
const ColumnaTabla* columnaDeOrigen(const std::vector<ColumnaTabla>* cols,
                                    std::string_view origen) {
    // An exact match is tried first. The fallback scans from the end, so among columns equal
    // without regard to case, the last one wins.
    if (!cols) return nullptr;
    for (const ColumnaTabla& c : *cols)
        if (c.nombre == origen) return &c;
    for (auto c = cols->rbegin(); c != cols->rend(); ++c)
        if (compararJet(c->nombre, origen) == 0) return &*c;
    return nullptr;
}
}  // namespace

std::vector<DescripcionCampo> EstadoConexion::describir(sqlite3_stmt* sentencia, int desde) {
    std::vector<DescripcionCampo> campos;
    const int total = sqlite3_column_count(sentencia);
    for (int i = desde; i < total; ++i) {
        // The name is the result column's own name, alias included; the type stays empty until a
        // source is found.
        DescripcionCampo campo{sqlite3_column_name(sentencia, i), adEmpty, 0, false};
        const char* tabla = sqlite3_column_table_name(sentencia, i);
        const char* origen = sqlite3_column_origin_name(sentencia, i);
        if (tabla && origen) {
            // Only a result column taken straight from a table has a table and an origin. The
            // alias replaces the table's column name.
            if (const ColumnaTabla* c = columnaDeOrigen(columnas(tabla), origen)) {
                DescripcionCampo d = descripcionDeColumna(*c);
                d.nombre = campo.nombre;
                campo = d;
            }
        }
        // Otherwise the declared type of the expression is used, if it has one.
        if (campo.tipo == adEmpty) {
            if (const char* declarado = sqlite3_column_decltype(sentencia, i))
                campo.tipo = tipoDeDeclaracion(declarado);
        }
        // A type found by declaration gets the attributes of a column that admits Null.
        if (campo.tipo != adEmpty && campo.atributos == 0)
            campo.atributos = atributosDeColumna(campo.tipo, true);
        campos.push_back(campo);
    }
    return campos;
}

namespace {
// A column typed by nothing but its values takes the type of its first value that is not Null.
void tiparPorValor(DescripcionCampo& campo, const Variante& valor) {
    // A type is set only once, and a Null leaves it open: rows with Null, 5, then "a" give
    // adInteger.
    if (campo.tipo != adEmpty || valor.esNull()) return;
    campo.tipo = valor.esTexto()                      ? adVarWChar
                 : valor.tipo() == TipoVariante::Long ? adInteger
                                                      : adDouble;
    campo.atributos = atributosDeColumna(campo.tipo, true);
}
}  // namespace

std::vector<std::vector<Variante>> EstadoConexion::leerFilas(sqlite3_stmt* sentencia,
                                                             std::vector<DescripcionCampo>& campos,
                                                             int desde,
                                                             std::vector<long long>* rowids,
                                                             std::string_view contexto) {
    // The types are copied before reading, so a column typed by its first value is still read as a
    // raw SQL value in every later row.
    std::vector<TipoAdo> tipos;
    for (const auto& c : campos) tipos.push_back(c.tipo);
    std::vector<std::vector<Variante>> filas;
    int rc;
    while ((rc = sqlite3_step(sentencia)) == SQLITE_ROW) {
        std::vector<Variante> fila;
        fila.reserve(campos.size());
        for (size_t i = 0; i < campos.size(); ++i) {
            const int col = desde + static_cast<int>(i);
            fila.push_back(tipos[i] == adEmpty ? leerValorSql(sqlite3_column_value(sentencia, col))
                                               : leerColumna(sentencia, col, tipos[i]));
            tiparPorValor(campos[i], fila.back());
        }
        // The rowid is read from column 0, which callers skip by passing desde.
        if (rowids) rowids->push_back(sqlite3_column_int64(sentencia, 0));
        filas.push_back(std::move(fila));
    }
    if (rc != SQLITE_DONE) {
        ErrorNumerado error = errores_ado::deSqlite(db.get(), rc, contexto);
        sqlite3_reset(sentencia);
        throw error;
    }
    sqlite3_reset(sentencia);
    // A column left with no value other than Null, or with no rows at all, becomes text.
    for (auto& c : campos)
        if (c.tipo == adEmpty)
            c.tipo = adVarWChar, c.atributos = atributosDeColumna(adVarWChar, true);
    return filas;
}

const std::vector<ColumnaTabla>* EstadoConexion::columnas(std::string_view tabla) {
    // The upper-cased key lets "Clientes" and "CLIENTES" share one entry.
    const std::string clave = mayusculasJet(tabla);
    if (auto it = tablas_.find(clave); it != tablas_.end()) return &it->second;
    sqlite3_stmt* info =
        prepararNativa("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?)");
    // SQLITE_TRANSIENT makes SQLite copy the temporary string before the statement ends.
    sqlite3_bind_text(info, 1, std::string(tabla).c_str(), -1, SQLITE_TRANSIENT);
    std::vector<ColumnaTabla> cols;
    int clavesPrimarias = 0;
    while (sqlite3_step(info) == SQLITE_ROW) {
        ColumnaTabla c;
        c.nombre = reinterpret_cast<const char*>(sqlite3_column_text(info, 0));
        const char* declarado = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
        c.tipo = tipoDeDeclaracion(declarado ? declarado : "");
        c.admiteNull = sqlite3_column_int(info, 2) == 0;
        // An autonumber is a single-column key declared exactly INTEGER, in any case.
        c.autonumerico = sqlite3_column_int(info, 3) == 1 &&
                         mayusculasJet(declarado ? declarado : "") == "INTEGER";
        clavesPrimarias += sqlite3_column_int(info, 3) > 0;
        cols.push_back(std::move(c));
    }
    sqlite3_reset(info);
    // A missing table is not cached, so each later lookup queries again and finds a table created
    // since.
    if (cols.empty()) return nullptr;
    if (clavesPrimarias > 1)
        for (auto& c : cols) c.autonumerico = false;  // a composite key is no rowid
    // The pointer into tablas_ stays valid until olvidarEsquema or cerrar clears the cache.
    return &(tablas_[clave] = std::move(cols));
}
