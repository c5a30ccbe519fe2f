/*
 * Builds the numbered errors of the database layer with the texts Jet and ADO give for them, and
 * turns SQLite's failures into those numbers. deSqlite first looks for a full disk behind an I/O
 * error, then chooses by SQLite's primary result code, and leaves anything else to deMensaje,
 * which matches SQLite's message text. deMensaje also reads back the "JET<number>:<text>" form
 * that mensajeParaSqlite writes, so an error raised inside an SQL function keeps its own number.
 * The helper columnaYValor appends the failing column and value to the two type errors.
 */
#include "ado/errores_ado.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "ado/api_sqlite.h"

namespace errores_ado {

ErrorNumerado sinFilaActual() {
    return ErrorNumerado(kSinFilaActual,
                         "Either BOF or EOF is True, or the current record has been deleted; the "
                         "operation requested by the application requires a current record");
}
ErrorNumerado tipoIncorrecto() {
    return ErrorNumerado(kTipoIncorrecto,
                         "The application is using a value of the wrong type for the current "
                         "operation.");
}
ErrorNumerado elementoInexistente(std::string_view nombre) {
    return ErrorNumerado(kElementoInexistente,
                         "Item cannot be found in the collection corresponding to the requested "
                         "name or ordinal: " +
                             std::string(nombre));
}
ErrorNumerado objetoCerrado() {
    return ErrorNumerado(kObjetoCerrado, "Operation is not allowed when the object is closed.");
}
ErrorNumerado noActualizable() {
    return ErrorNumerado(kNoActualizable,
                         "Current Recordset does not support updating. This may be a limitation "
                         "of the provider, or of the selected locktype.");
}
ErrorNumerado sintaxis(std::string_view detalle) {
    return ErrorNumerado(kSintaxis, "Syntax error in query expression: " + std::string(detalle));
}

ErrorNumerado sinTransaccion() {
    return ErrorNumerado(kSinTransaccion,
                         "You tried to commit or roll back a transaction without first beginning "
                         "a transaction.");
}
ErrorNumerado transaccionPerdida() {
    return ErrorNumerado(kSinTransaccion,
                         "The database gave up the transaction after an earlier error: nothing it "
                         "wrote was kept.");
}
ErrorNumerado transaccionAnidada() {
    return ErrorNumerado(kTransaccionAnidada,
                         "Could not start transaction; too many transactions already nested.");
}

namespace {

// " (columna Precio, valor 'abc')", a long value cut short.
std::string columnaYValor(std::string_view columna, const Variante& valor) {
    // A value longer than this is cut: a 100-character value shows its first 60 characters
    // followed by "...'".
    constexpr std::size_t kLargoMostrado = 60;
    std::string texto = "valor Null";
    // A Null has no text to show, so it is written as "valor Null".
    if (!valor.esNull()) {
        const std::string v = valor.texto();
        texto =
            "valor '" + v.substr(0, kLargoMostrado) + (v.size() > kLargoMostrado ? "...'" : "'");
    }
    return " (columna " + std::string(columna) + ", " + texto + ")";
}

}  // namespace

ErrorNumerado tiposEnCriterio(std::string_view columna, const Variante& valor) {
    return ErrorNumerado(kTiposEnCriterio, "Data type mismatch in criteria expression." +
                                               columnaYValor(columna, valor));
}

ErrorNumerado tipoIncorrecto(std::string_view columna, const Variante& valor) {
    // Reuses the plain tipoIncorrecto text, so the two forms differ only in the column-and-value
    // suffix.
    return ErrorNumerado(kTipoIncorrecto,
                         tipoIncorrecto().descripcion() + columnaYValor(columna, valor));
}

// For example, number 3464 gives "JET3464:Data type mismatch...". deMensaje splits this at the
// first colon, and the number itself never contains one, so colons inside the description survive.
std::string mensajeParaSqlite(const ErrorNumerado& error) {
    return "JET" + std::to_string(error.numero()) + ":" + error.descripcion();
}

namespace {

bool contiene(std::string_view texto, std::string_view parte) {
    return texto.find(parte) != std::string_view::npos;
}

ErrorNumerado deMensaje(std::string_view m, std::string_view contexto) {
    // rfind at position 0 is a prefix test. In "JET3421:The application..." the digits between
    // position 3 and the first colon, "3421", become the number, and the text after the colon
    // becomes the description.
    if (m.rfind("JET", 0) == 0) {
        size_t dosPuntos = m.find(':');
        long numero = std::strtol(std::string(m.substr(3, dosPuntos - 3)).c_str(), nullptr, 10);
        return ErrorNumerado(numero, std::string(m.substr(dosPuntos + 1)));
    }
    std::string detalle(m);
    // The checks run in order and the first matching substring decides the result. An unknown
    // column is given Jet's text for a missing parameter, expecting one.
    if (contiene(m, "no such table"))
        return ErrorNumerado(kTablaInexistente,
                             "The Microsoft Jet database engine cannot find the input table or "
                             "query. Make sure it exists and that its name is spelled correctly (" +
                                 detalle + ")");
    if (contiene(m, "no such column"))
        return ErrorNumerado(kFaltanParametros,
                             "Too few parameters. Expected 1. (" + detalle + ")");
    if (contiene(m, "already exists"))
        return ErrorNumerado(kTablaYaExiste, "Table already exists (" + detalle + ")");
    // All three kinds of parser failure become 3075, with the Jet statement appended so the
    // failing query can be seen.
    if (contiene(m, "syntax error") || contiene(m, "incomplete input") ||
        contiene(m, "unrecognized token"))
        return sintaxis(detalle + " in '" + std::string(contexto) + "'");
    // Any message not recognised above keeps SQLite's text, under a general number.
    return ErrorNumerado(-2147467259, "Unspecified error: " + detalle);
}

// A write that failed because the disk is full, which SQLite reports as an I/O error when it
// happens outside the database file (the log, its index): said as a full disk.
std::optional<ErrorNumerado> deErrorDelSistema(sqlite3* db, int codigo, std::string_view contexto) {
    // The system errno can only be read through a connection. Masking with 0xFF accepts every
    // extended SQLITE_IOERR variant, and only ENOSPC turns it into a full disk.
    if (!db || (codigo & 0xFF) != SQLITE_IOERR || sqlite3_system_errno(db) != ENOSPC)
        return std::nullopt;
    return ErrorNumerado(kDiscoLleno, "Not enough space on disk. (" + std::string(contexto) + ")");
}

}  // namespace

ErrorNumerado deSqlite(sqlite3* db, int codigo, std::string_view contexto) {
    // Without a connection, only the generic text for the code is available.
    const std::string mensaje = db ? sqlite3_errmsg(db) : sqlite3_errstr(codigo);
    // This is checked before the switch, which would otherwise report a full disk as a disk or
    // network error.
    if (const std::optional<ErrorNumerado> delSistema = deErrorDelSistema(db, codigo, contexto))
        return *delSistema;
    // The low byte of an extended result code is its primary code: any SQLITE_BUSY_* code falls
    // under SQLITE_BUSY, for example.
    switch (codigo & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return ErrorNumerado(kBloqueado,
                                 "Could not update; currently locked. (" + mensaje + ")");
        case SQLITE_CANTOPEN:
            return ErrorNumerado(kArchivoInexistente,
                                 "Could not find file '" + std::string(contexto) + "'.");
        case SQLITE_NOTADB:
            return ErrorNumerado(kFormatoDesconocido,
                                 "Unrecognized database format '" + std::string(contexto) + "'.");
        case SQLITE_CORRUPT:
            return ErrorNumerado(kNoSePuedeAbrir, "Cannot open database '" + std::string(contexto) +
                                                      "'. The file may be corrupt. (" + mensaje +
                                                      ")");
        case SQLITE_READONLY:
            return ErrorNumerado(kSoloLectura, "Cannot update. Database or object is read-only.");
        case SQLITE_FULL:
            return ErrorNumerado(kDiscoLleno, "Not enough space on disk.");
        case SQLITE_IOERR:
            return ErrorNumerado(kErrorDeDisco, "Disk or network error. (" + mensaje + ")");
        case SQLITE_CONSTRAINT:
            // Constraint failures are split by their message: a NOT NULL failure gives 3314, and
            // any other constraint gives 3022.
            if (contiene(mensaje, "NOT NULL"))
                return ErrorNumerado(kCampoSinNull,
                                     "The field cannot contain a Null value (" + mensaje + ")");
            return ErrorNumerado(kDuplicado,
                                 "The changes you requested to the table were not successful "
                                 "because they would create duplicate values in the index, "
                                 "primary key, or relationship. (" +
                                     mensaje + ")");
        default:
            // The remaining codes, such as a parser's SQLITE_ERROR or a function's reported error,
            // are decided by their message text.
            return deMensaje(mensaje, contexto);
    }
}

}  // namespace errores_ado
