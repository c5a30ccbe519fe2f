#include "ado/funciones_jet.h"

#include <sqlite3.h>

#include <string>
#include <vector>

#include "ado/conversion.h"
#include "ado/errores_ado.h"
#include "ado/texto_jet.h"
#include "comun/utf8.h"

namespace {

using Funcion = Variante (*)(sqlite3_value** args);
using FuncionVariable = Variante (*)(int cuantos, sqlite3_value** args);

// Runs a function body; an error it raises reaches the statement's caller with its number.
template <FuncionVariable F>
void llamar(sqlite3_context* ctx, int cuantos, sqlite3_value** args) {
    try {
        devolverSql(ctx, F(cuantos, args));
    } catch (const ErrorNumerado& e) {
        sqlite3_result_error(ctx, errores_ado::mensajeParaSqlite(e).c_str(), -1);
    }
}

template <Funcion F>
Variante conArgumentosFijos(int, sqlite3_value** args) {
    return F(args);
}

template <Funcion F>
void llamar(sqlite3_context* ctx, int cuantos, sqlite3_value** args) {
    llamar<conArgumentosFijos<F>>(ctx, cuantos, args);
}

Variante isnumeric(sqlite3_value** a) {
    return Variante(leerValorSql(a[0]).esNumerico() ? 1 : 0);
}

Variante ucase(sqlite3_value** a) {
    Variante v = leerValorSql(a[0]);
    return v.esNull() ? v : Variante(mayusculasJet(v.texto()));
}

Variante cstr(sqlite3_value** a) {
    return Variante(leerValorSql(a[0]).texto());
}
Variante cint(sqlite3_value** a) {
    return Variante(leerValorSql(a[0]).aEntero());
}

// The first or last n characters (not bytes) of a text.
Variante recorte(sqlite3_value** a, bool desdeLaIzquierda) {
    Variante v = leerValorSql(a[0]);
    if (v.esNull()) return v;
    const std::string t = v.texto();
    const long n = leerValorSql(a[1]).aLargo();
    if (n < 0) throw ErrorNumerado(5, "Invalid procedure call or argument");
    const size_t cuantos = static_cast<size_t>(n), total = contarCaracteres(t);
    if (desdeLaIzquierda) return Variante(t.substr(0, avanzarCaracteres(t, 0, cuantos)));
    return Variante(t.substr(avanzarCaracteres(t, 0, total > cuantos ? total - cuantos : 0)));
}
Variante izquierda(sqlite3_value** a) {
    return recorte(a, true);
}
Variante derecha(sqlite3_value** a) {
    return recorte(a, false);
}

// a & b & c: every operand as text, Null as the empty text.
Variante concatenar(int cuantos, sqlite3_value** a) {
    std::string texto;
    for (int i = 0; i < cuantos; ++i) texto += leerValorSql(a[i]).textoONulo();
    return Variante(std::move(texto));
}

// jet_conv(valor, tipo): a value written to a column, converted to the column's type.
Variante convertir(sqlite3_value** a) {
    try {
        return convertirParaColumna(leerValorSql(a[0]),
                                    static_cast<TipoAdo>(sqlite3_value_int(a[1])));
    } catch (const ErrorNumerado& e) {
        if (e.numero() != errores_ado::kTipoIncorrecto) throw;
        throw ErrorNumerado(errores_ado::kTiposEnCriterio,
                            "Data type mismatch in criteria expression.");
    }
}

// like(patron, texto) is SQLite's "texto LIKE patron".
Variante parece(sqlite3_value** a) {
    Variante patron = leerValorSql(a[0]), texto = leerValorSql(a[1]);
    if (patron.esNull() || texto.esNull()) return Variante::nulo();
    return Variante(pareceJet(texto.texto(), patron.texto()) ? 1 : 0);
}

int compararColacion(void*, int largoA, const void* a, int largoB, const void* b) {
    return compararJet(std::string_view(static_cast<const char*>(a), static_cast<size_t>(largoA)),
                       std::string_view(static_cast<const char*>(b), static_cast<size_t>(largoB)));
}

void registrar(sqlite3* db, const char* nombre, int argumentos,
               void (*f)(sqlite3_context*, int, sqlite3_value**)) {
    sqlite3_create_function_v2(db, nombre, argumentos, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               f, nullptr, nullptr, nullptr);
}

}  // namespace

void registrarFuncionesJet(sqlite3* db) {
    sqlite3_create_collation_v2(db, "JET", SQLITE_UTF8, nullptr, compararColacion, nullptr);
    registrar(db, "ISNUMERIC", 1, llamar<isnumeric>);
    registrar(db, "UCASE", 1, llamar<ucase>);
    registrar(db, "CSTR", 1, llamar<cstr>);
    registrar(db, "CINT", 1, llamar<cint>);
    registrar(db, "jet_left", 2, llamar<izquierda>);
    registrar(db, "jet_right", 2, llamar<derecha>);
    registrar(db, "jet_concat", -1, llamar<concatenar>);
    registrar(db, "jet_conv", 2, llamar<convertir>);
    registrar(db, "like", 2, llamar<parece>);
}
