#include "ado/funciones_jet.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "ado/api_sqlite.h"
#include "ado/conversion.h"
#include "ado/errores_ado.h"
#include "ado/texto_jet.h"
#include "comun/utf8.h"

namespace {

using Funcion = Variante (*)(sqlite3_value** args);
using FuncionVariable = Variante (*)(int cuantos, sqlite3_value** args);

// Runs a function body; an error it raises reaches the statement's caller with its number.
// Nothing may leave as an exception: the caller is SQLite's C code, in a host program too.
template <FuncionVariable F>
void llamar(sqlite3_context* ctx, int cuantos, sqlite3_value** args) {
    try {
        devolverSql(ctx, F(cuantos, args));
    } catch (const ErrorNumerado& e) {
        sqlite3_result_error(ctx, errores_ado::mensajeParaSqlite(e).c_str(), -1);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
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
    if (n < 0) throw errores::argumentoInvalido();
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

// a & b & c: every operand as text, Null as the empty text; Null when every operand is Null,
// as Null & Null is in Jet.
Variante concatenar(int cuantos, sqlite3_value** a) {
    std::string texto;
    bool todosNull = true;
    for (int i = 0; i < cuantos; ++i) {
        const Variante operando = leerValorSql(a[i]);
        todosNull = todosNull && operando.esNull();
        texto += operando.textoONulo();
    }
    return todosNull ? Variante::nulo() : Variante(std::move(texto));
}

// a \ b, a Mod b: Null when a side is Null; both sides rounded half to even to whole numbers
// of the Long range first (6 past it), then the quotient cut toward zero, or the remainder with
// the sign of a. A divisor of 0 raises 11.
Variante divisionEntera(sqlite3_value** a, bool resto) {
    const Variante x = leerValorSql(a[0]), y = leerValorSql(a[1]);
    if (x.esNull() || y.esNull()) return Variante::nulo();
    const int64_t dividendo = x.aLargo(), divisor = y.aLargo();
    if (divisor == 0) throw errores::divisionPorCero();
    const int64_t resultado = resto ? dividendo % divisor : dividendo / divisor;
    if (resultado > std::numeric_limits<int32_t>::max()) throw errores::desbordamiento();
    return Variante(static_cast<int32_t>(resultado));
}
Variante cocienteEntero(sqlite3_value** a) {
    return divisionEntera(a, false);
}
Variante restoEntero(sqlite3_value** a) {
    return divisionEntera(a, true);
}

// a / b: Null when a side is Null; a Double, a fraction even between whole numbers. A divisor 0
// raises 11, or 6 when the dividend is 0 too, as in Jet.
Variante cociente(sqlite3_value** a) {
    const Variante x = leerValorSql(a[0]), y = leerValorSql(a[1]);
    if (x.esNull() || y.esNull()) return Variante::nulo();
    const double dividendo = x.aDouble(), divisor = y.aDouble();
    if (divisor == 0) throw dividendo == 0 ? errores::desbordamiento() : errores::divisionPorCero();
    return Variante(dividendo / divisor);
}

// a ^ b: Null when a side is Null. A negative base takes only a whole exponent and 0 no
// negative one (5); a result past a Double's range is an overflow (6).
Variante potencia(sqlite3_value** a) {
    const Variante x = leerValorSql(a[0]), y = leerValorSql(a[1]);
    if (x.esNull() || y.esNull()) return Variante::nulo();
    const double base = x.aDouble(), exponente = y.aDouble();
    if ((base < 0 && exponente != std::trunc(exponente)) || (base == 0 && exponente < 0))
        throw errores::argumentoInvalido();
    const double resultado = std::pow(base, exponente);
    if (!std::isfinite(resultado)) throw errores::desbordamiento();
    return Variante(resultado);
}

// jet_conv(valor, tipo[, columna]): a value written to a column, converted to the column's type;
// the column's name goes in the error of a value it cannot take.
Variante convertir(int cuantos, sqlite3_value** a) {
    const Variante valor = leerValorSql(a[0]);
    try {
        return convertirParaColumna(valor, static_cast<TipoAdo>(sqlite3_value_int(a[1])));
    } catch (const ErrorNumerado& e) {
        if (e.numero() != errores_ado::kTipoIncorrecto) throw;
        if (cuantos < 3)
            throw ErrorNumerado(errores_ado::kTiposEnCriterio,
                                "Data type mismatch in criteria expression.");
        throw errores_ado::tiposEnCriterio(leerValorSql(a[2]).texto(), valor);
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

struct FuncionSql {
    const char* nombre;
    int argumentos;
    void (*f)(sqlite3_context*, int, sqlite3_value**);
};

// Pure functions: the same result for the same arguments (an index of Comandas is built on CINT
// and ISNUMERIC), and harmless in the schema, so that a client with trusted_schema off may use
// them in the index and the views too.
constexpr int kBanderas = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

}  // namespace

int registrarFuncionesJet(sqlite3* db) {
    static constexpr FuncionSql kFunciones[] = {
        {"ISNUMERIC", 1, llamar<isnumeric>},
        {"UCASE", 1, llamar<ucase>},
        {"CSTR", 1, llamar<cstr>},
        {"CINT", 1, llamar<cint>},
        {"jet_left", 2, llamar<izquierda>},
        {"jet_right", 2, llamar<derecha>},
        {"jet_concat", -1, llamar<concatenar>},
        {"jet_div", 2, llamar<cociente>},
        {"jet_idiv", 2, llamar<cocienteEntero>},
        {"jet_mod", 2, llamar<restoEntero>},
        {"jet_pow", 2, llamar<potencia>},
        {"jet_conv", 2, llamar<convertir>},
        {"jet_conv", 3, llamar<convertir>},
        {"like", 2, llamar<parece>},
    };
    int rc =
        sqlite3_create_collation_v2(db, "JET", SQLITE_UTF8, nullptr, compararColacion, nullptr);
    for (const FuncionSql& f : kFunciones) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_create_function_v2(db, f.nombre, f.argumentos, kBanderas, nullptr, f.f,
                                        nullptr, nullptr, nullptr);
    }
    return rc;
}
