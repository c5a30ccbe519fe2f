// The errors of the database layer, with the numbers and texts Jet and ADO give for them, and
// the translation of SQLite's failures into those numbers.
#pragma once

#include <string>
#include <string_view>

#include "comun/error_numerado.h"
#include "comun/variante.h"

struct sqlite3;

namespace errores_ado {
inline constexpr long kSinFilaActual = 3021;
inline constexpr long kTipoIncorrecto = 3421;
inline constexpr long kTiposEnCriterio = 3464;
inline constexpr long kSintaxis = 3075;
inline constexpr long kTablaInexistente = 3078;
inline constexpr long kArchivoInexistente = 3024;
inline constexpr long kFormatoDesconocido = 3343;
inline constexpr long kElementoInexistente = 3265;
inline constexpr long kObjetoCerrado = 3704;
inline constexpr long kNoActualizable = 3251;
inline constexpr long kBloqueado = 3218;
inline constexpr long kDuplicado = 3022;
inline constexpr long kSinTransaccion = 3034;
inline constexpr long kTransaccionAnidada = 3003;
inline constexpr long kDiscoLleno = 3026;
inline constexpr long kSoloLectura = 3027;
inline constexpr long kErrorDeDisco = 3043;
inline constexpr long kNoSePuedeAbrir = 3049;
inline constexpr long kYaExiste = 3204;
inline constexpr long kFaltanParametros = 3061;
inline constexpr long kTablaYaExiste = 3010;
inline constexpr long kCampoSinNull = 3314;
inline constexpr long kDesbordamientoCampo = 3349;

ErrorNumerado sinFilaActual();
ErrorNumerado tipoIncorrecto();
ErrorNumerado elementoInexistente(std::string_view nombre);
ErrorNumerado objetoCerrado();
ErrorNumerado noActualizable();
ErrorNumerado sintaxis(std::string_view detalle);
ErrorNumerado sinTransaccion();
// SQLite gave up the transaction after an earlier failure: nothing of it was written.
ErrorNumerado transaccionPerdida();
ErrorNumerado transaccionAnidada();
// A value its column cannot take (3464 in a statement, 3421 in a field): Jet's text, with the
// column and the value, so that a person finds the field and the row that failed.
ErrorNumerado tiposEnCriterio(std::string_view columna, const Variante& valor);
ErrorNumerado tipoIncorrecto(std::string_view columna, const Variante& valor);

// Marks a failure raised inside an SQL function so that it reaches the caller with its number:
// the function reports "JET<number>:<text>" and `deSqlite` reads it back.
std::string mensajeParaSqlite(const ErrorNumerado& error);

// The error for SQLite's result code `codigo` on `db`, about the file or statement `contexto`.
ErrorNumerado deSqlite(sqlite3* db, int codigo, std::string_view contexto);
}  // namespace errores_ado
