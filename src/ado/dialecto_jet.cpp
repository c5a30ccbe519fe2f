#include "ado/dialecto_jet.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "ado/concatenacion_jet.h"
#include "ado/conversion.h"
#include "ado/errores_ado.h"
#include "ado/lexico_jet.h"
#include "ado/operadores_jet.h"
#include "comun/fechas.h"

namespace {

using Tokens = std::vector<Token>;

Token palabra(std::string t) {
    return {ClaseToken::Palabra, std::move(t)};
}
Token simbolo(std::string t) {
    return {ClaseToken::Simbolo, std::move(t)};
}

Tokens tramo(const Tokens& t, size_t desde, size_t hasta) {
    return Tokens(t.begin() + static_cast<long>(desde), t.begin() + static_cast<long>(hasta));
}
// The tokens [desde, hasta) moved out of `t`, which keeps them empty.
Tokens extraer(Tokens& t, size_t desde, size_t hasta) {
    return Tokens(std::make_move_iterator(t.begin() + static_cast<long>(desde)),
                  std::make_move_iterator(t.begin() + static_cast<long>(hasta)));
}
void anexar(Tokens& destino, const Tokens& origen) {
    destino.insert(destino.end(), origen.begin(), origen.end());
}
void anexar(Tokens& destino, Tokens&& origen) {
    destino.insert(destino.end(), std::make_move_iterator(origen.begin()),
                   std::make_move_iterator(origen.end()));
}
void reemplazar(Tokens& t, size_t desde, size_t hasta, const Tokens& nuevos) {
    t.erase(t.begin() + static_cast<long>(desde), t.begin() + static_cast<long>(hasta));
    t.insert(t.begin() + static_cast<long>(desde), nuevos.begin(), nuevos.end());
}

size_t cierreDe(const Tokens& t, size_t abre) {
    int nivel = 0;
    for (size_t k = abre; k < t.size(); ++k) {
        if (esSimbolo(t[k], "(")) ++nivel;
        if (esSimbolo(t[k], ")") && --nivel == 0) return k;
    }
    throw errores_ado::sintaxis("missing )");
}

// First position in [desde, hasta) of the word, outside parentheses; `hasta` when absent.
size_t buscarNivelCero(const Tokens& t, size_t desde, size_t hasta, std::string_view palabra) {
    int nivel = 0;
    for (size_t k = desde; k < hasta; ++k) {
        if (esSimbolo(t[k], "(")) ++nivel;
        if (esSimbolo(t[k], ")")) --nivel;
        if (nivel == 0 && t[k].es(palabra)) return k;
    }
    return hasta;
}

// The pieces of a list separated by commas outside parentheses.
std::vector<Tokens> partirPorComas(const Tokens& t) {
    std::vector<Tokens> piezas(1);
    int nivel = 0;
    for (const Token& tk : t) {
        if (esSimbolo(tk, "(")) ++nivel;
        if (esSimbolo(tk, ")")) --nivel;
        if (nivel == 0 && esSimbolo(tk, ","))
            piezas.emplace_back();
        else
            piezas.back().push_back(tk);
    }
    return piezas;
}

Tokens unirConComas(const std::vector<Tokens>& piezas) {
    Tokens t;
    for (size_t i = 0; i < piezas.size(); ++i) {
        if (i > 0) t.push_back(simbolo(","));
        anexar(t, piezas[i]);
    }
    return t;
}

// ---- SELECT: TOP n and the parts of a UNION --------------------------------------------------

Tokens traducirConsulta(Tokens consulta);

// The tokens with every parenthesised SELECT inside them translated.
Tokens traducirSubconsultas(Tokens t) {
    Tokens salida;
    salida.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        const bool subconsulta = esSimbolo(t[i], "(") && i + 1 < t.size() && t[i + 1].es("SELECT");
        const size_t cierre = subconsulta ? cierreDe(t, i) : 0;
        salida.push_back(std::move(t[i]));
        if (!subconsulta) continue;
        anexar(salida, traducirConsulta(extraer(t, i + 1, cierre)));
        i = cierre - 1;  // the ")" is moved next
    }
    return salida;
}

// Removes "TOP n" after SELECT [DISTINCT]; returns n, or empty when there is none.
std::string quitarTop(Tokens& parte) {
    size_t k = 1;
    if (parte.size() > k && parte[k].es("DISTINCTROW")) parte[k].texto = "DISTINCT";
    if (parte.size() > k && (parte[k].es("DISTINCT") || parte[k].es("ALL"))) ++k;
    if (parte.size() > k + 1 && parte[k].es("TOP") && parte[k + 1].clase == ClaseToken::Numero) {
        std::string n = parte[k + 1].texto;
        reemplazar(parte, k, k + 2, {});
        return n;
    }
    return "";
}

Tokens traducirConsulta(Tokens consulta) {
    Tokens q = traducirSubconsultas(std::move(consulta));
    std::vector<Tokens> partes(1);
    std::vector<Tokens> uniones;
    for (size_t k = 0; k < q.size(); ++k) {
        size_t u = buscarNivelCero(q, k, q.size(), "UNION");
        anexar(partes.back(), extraer(q, k, u));
        if (u == q.size()) break;
        Tokens union_{std::move(q[u])};
        if (u + 1 < q.size() && q[u + 1].es("ALL")) union_.push_back(std::move(q[++u]));
        uniones.push_back(union_);
        partes.emplace_back();
        k = u;
    }
    Tokens salida;
    for (size_t i = 0; i < partes.size(); ++i) {
        Tokens& parte = partes[i];
        const std::string top = quitarTop(parte);
        if (!top.empty()) {
            parte.push_back(palabra("LIMIT"));
            parte.push_back({ClaseToken::Numero, top});
        }
        const bool ordenada = buscarNivelCero(parte, 0, parte.size(), "ORDER") < parte.size();
        const bool envolver =
            partes.size() > 1 && (!top.empty() || (ordenada && i + 1 < partes.size()));
        if (i > 0) anexar(salida, std::move(uniones[i - 1]));
        if (envolver)
            anexar(salida, {palabra("SELECT"), simbolo("*"), palabra("FROM"), simbolo("(")});
        anexar(salida, std::move(parte));
        if (envolver) salida.push_back(simbolo(")"));
    }
    return salida;
}

// ---- Values written to columns ---------------------------------------------------------------

// A value in the form the file stores it, as one token: Null, a number, or a text (dates as
// "YYYY-MM-DD[ HH:MM:SS]").
Token literalAlmacenado(const Variante& v) {
    switch (v.tipo()) {
        case TipoVariante::Null:
        case TipoVariante::Empty:
            return palabra("NULL");
        case TipoVariante::Boolean:
            return {ClaseToken::Numero, v.numero() != 0 ? "1" : "0"};
        case TipoVariante::Date:
            return {ClaseToken::Cadena, textoAlmacenado(v.numero())};
        case TipoVariante::String:
            return {ClaseToken::Cadena, v.textoCrudo()};
        default: {
            char buffer[32];
            const auto [fin, error] = std::to_chars(buffer, buffer + sizeof buffer, v.numero(),
                                                    std::chars_format::general, 17);
            return {ClaseToken::Numero, std::string(buffer, error == std::errc() ? fin : buffer)};
        }
    }
}

const ColumnaTabla* columna(const std::vector<ColumnaTabla>* columnas, const std::string& nombre) {
    if (!columnas) return nullptr;
    const std::string buscado = nombreSinDelimitar(nombre);
    for (const auto& c : *columnas)
        if (Token{ClaseToken::Palabra, c.nombre}.es(buscado)) return &c;
    return nullptr;
}

// The value of a number written in the statement, read the same whatever the process's locale;
// one past a Double's range is an overflow (6).
double valorDeNumero(const std::string& texto) {
    double valor = 0;
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (error == std::errc::result_out_of_range) throw errores::desbordamiento();
    if (error != std::errc()) throw errores_ado::sintaxis("number " + texto);
    return valor;
}

// A literal written to a column is converted here, once; a "?" marker is noted so that its value
// is converted before it is bound (a named marker, ":nombre", binds by its place as it is);
// anything else is wrapped in jet_conv(valor, tipo, columna), which converts it when the statement
// runs. Either way a value the column cannot take is a type mismatch (3464) naming the column.
Tokens convertido(const Tokens& valor, const ColumnaTabla* col,
                  std::vector<MarcadorDeColumna>& marcadores) {
    if (!col) return valor;
    if (valor.size() == 1 && valor[0].clase == ClaseToken::Parametro && valor[0].texto[0] == '?') {
        marcadores.push_back({std::stoi(valor[0].texto.substr(1)), col->tipo, col->nombre});
        return valor;
    }
    if (valor.size() == 1 &&
        (valor[0].clase == ClaseToken::Cadena || valor[0].clase == ClaseToken::Numero)) {
        const Variante literal = valor[0].clase == ClaseToken::Cadena
                                     ? Variante(valor[0].texto)
                                     : Variante(valorDeNumero(valor[0].texto));
        try {
            return {literalAlmacenado(convertirParaColumna(literal, col->tipo))};
        } catch (const ErrorNumerado&) {
            throw errores_ado::tiposEnCriterio(col->nombre, literal);
        }
    }
    Tokens t{palabra("jet_conv"), simbolo("(")};
    anexar(t, valor);
    anexar(t, {simbolo(","),
               {ClaseToken::Numero, std::to_string(col->tipo)},
               simbolo(","),
               {ClaseToken::Cadena, col->nombre},
               simbolo(")")});
    return t;
}

// "x.col = valor" pieces of a SET list: the target without its qualifier, the value converted.
Tokens asignacionesConvertidas(const Tokens& lista, const std::vector<ColumnaTabla>* columnas,
                               std::vector<MarcadorDeColumna>& marcadores) {
    std::vector<Tokens> piezas = partirPorComas(lista);
    for (Tokens& p : piezas) {
        if (p.size() >= 4 && esSimbolo(p[1], ".") && esSimbolo(p[3], "="))
            p.erase(p.begin(), p.begin() + 2);
        if (p.size() < 3 || !esSimbolo(p[1], "=")) continue;
        Tokens valor = convertido(tramo(p, 2, p.size()), columna(columnas, p[0].texto), marcadores);
        p.resize(2);
        anexar(p, valor);
    }
    return unirConComas(piezas);
}

// UPDATE a [AS x] [INNER JOIN b [AS y] ON cond] SET ... [WHERE w]
//   -> UPDATE a [AS x] SET ... [FROM b [AS y]] [WHERE (cond) AND (w)]
void reescribirUpdate(Tokens& t, const ConsultorEsquema& esquema,
                      std::vector<MarcadorDeColumna>& marcadores) {
    const size_t set = buscarNivelCero(t, 1, t.size(), "SET");
    if (set == t.size() || set < 2) return;
    const size_t where = buscarNivelCero(t, set, t.size(), "WHERE");
    Tokens destino = tramo(t, 1, set), origen, condicion;
    const size_t join = buscarNivelCero(destino, 0, destino.size(), "JOIN");
    if (join < destino.size()) {
        const size_t on = buscarNivelCero(destino, join, destino.size(), "ON");
        origen = tramo(destino, join + 1, on);
        if (on < destino.size()) condicion = tramo(destino, on + 1, destino.size());
        size_t finDestino = join;
        if (finDestino > 0 && destino[finDestino - 1].es("INNER")) --finDestino;
        destino.resize(finDestino);
    }
    Tokens filtro = where < t.size() ? tramo(t, where + 1, t.size()) : Tokens{};

    Tokens salida{t[0]};
    anexar(salida, destino);
    salida.push_back(palabra("SET"));
    anexar(salida,
           asignacionesConvertidas(tramo(t, set + 1, where),
                                   esquema(nombreSinDelimitar(destino[0].texto)), marcadores));
    if (!origen.empty()) {
        salida.push_back(palabra("FROM"));
        anexar(salida, origen);
    }
    if (!condicion.empty() || !filtro.empty()) salida.push_back(palabra("WHERE"));
    if (!condicion.empty() && !filtro.empty()) {
        salida.push_back(simbolo("("));
        anexar(salida, condicion);
        anexar(salida, {simbolo(")"), palabra("AND"), simbolo("(")});
        anexar(salida, filtro);
        salida.push_back(simbolo(")"));
    } else {
        anexar(salida, condicion.empty() ? filtro : condicion);
    }
    t = salida;
}

// Each value of a row of VALUES converted for its column. A row with more or fewer values than
// columns is left as it is, for the database to report.
Tokens filaConvertida(const Tokens& fila, const std::vector<std::string>& nombres,
                      const std::vector<ColumnaTabla>* columnas,
                      std::vector<MarcadorDeColumna>& marcadores) {
    std::vector<Tokens> valores = partirPorComas(fila);
    if (valores.size() != nombres.size()) return fila;
    for (size_t i = 0; i < valores.size(); ++i)
        valores[i] = convertido(valores[i], columna(columnas, nombres[i]), marcadores);
    return unirConComas(valores);
}

// INSERT INTO t [(cols)] VALUES (...)[, (...)...]: each value converted for its column.
// INSERT INTO t [(cols)] SELECT ...: the SELECT translated.
void reescribirInsert(Tokens& t, const ConsultorEsquema& esquema,
                      std::vector<MarcadorDeColumna>& marcadores) {
    if (t.size() < 4 || !t[1].es("INTO")) return;
    const std::vector<ColumnaTabla>* columnas = esquema(nombreSinDelimitar(t[2].texto));
    size_t k = 3;
    std::vector<std::string> nombres;
    if (esSimbolo(t[k], "(")) {
        const size_t cierre = cierreDe(t, k);
        for (const Tokens& p : partirPorComas(tramo(t, k + 1, cierre)))
            nombres.push_back(p.empty() ? std::string() : p.back().texto);
        k = cierre + 1;
    } else if (columnas) {
        for (const auto& c : *columnas) nombres.push_back(c.nombre);
    }
    if (k < t.size() && t[k].es("SELECT")) {
        reemplazar(t, k, t.size(), traducirConsulta(extraer(t, k, t.size())));
        return;
    }
    if (k >= t.size() || !t[k].es("VALUES")) return;
    Tokens salida = tramo(t, 0, ++k);
    while (k < t.size() && esSimbolo(t[k], "(")) {
        const size_t cierre = cierreDe(t, k);
        salida.push_back(t[k]);
        anexar(salida, filaConvertida(tramo(t, k + 1, cierre), nombres, columnas, marcadores));
        salida.push_back(t[cierre]);
        k = cierre + 1;
        if (k == t.size() || !esSimbolo(t[k], ",")) break;
        salida.push_back(t[k++]);
    }
    anexar(salida, tramo(t, k, t.size()));
    t = std::move(salida);
}

// ---- Expressions -----------------------------------------------------------------------------

bool esComparacion(const Token& t) {
    static constexpr std::string_view operadores[] = {
        "=", "<>", "<", ">", "<=", ">=", "!=", "==", "LIKE"};
    return std::any_of(std::begin(operadores), std::end(operadores),
                       [&](std::string_view o) { return t.es(o); });
}

// Texts compare without regard to case: a literal text that takes part in a comparison, or is an
// item of an IN list, carries the JET collation, which SQLite then uses for the comparison, also
// against an expression (UCASE(NOMBRE) = 'Nombre Establecimiento').
Tokens compararSinMayusculas(Tokens t) {
    Tokens salida;
    salida.reserve(t.size());
    std::vector<bool> listasIn;  // for each "(" still open: whether it opens the list of an IN
    bool trasComparacion = false, trasIn = false;
    for (size_t i = 0; i < t.size(); ++i) {
        if (esSimbolo(t[i], "(")) listasIn.push_back(trasIn);
        if (esSimbolo(t[i], ")") && !listasIn.empty()) listasIn.pop_back();
        const bool comparada = t[i].clase == ClaseToken::Cadena &&
                               (trasComparacion || (!listasIn.empty() && listasIn.back()) ||
                                (i + 1 < t.size() && esComparacion(t[i + 1])));
        trasComparacion = esComparacion(t[i]);
        trasIn = t[i].es("IN");
        salida.push_back(std::move(t[i]));
        if (!comparada || (i + 1 < t.size() && t[i + 1].es("COLLATE"))) continue;
        salida.push_back(palabra("COLLATE"));
        salida.push_back(palabra("JET"));
    }
    return salida;
}

// SQLite's parser refuses parentheses nested this deep whatever they hold; refusing them first
// also bounds the translation's own nesting of subqueries.
constexpr int kAnidamientoMaximo = 100;

void exigirAnidamientoAdmitido(const Tokens& t) {
    int nivel = 0;
    for (const Token& tk : t) {
        if (esSimbolo(tk, ")")) --nivel;
        if (esSimbolo(tk, "(") && ++nivel > kAnidamientoMaximo)
            throw errores_ado::sintaxis("parentheses nested more than " +
                                        std::to_string(kAnidamientoMaximo) + " deep");
    }
}

// ? markers numbered by their place in the original text, so that moving a piece of the
// statement around cannot change which value binds where; LEFT( and RIGHT( become functions.
void prepararPalabras(Tokens& t) {
    int marcador = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].clase == ClaseToken::Parametro && t[i].texto == "?")
            t[i].texto = "?" + std::to_string(++marcador);
        const bool llamada = i + 1 < t.size() && esSimbolo(t[i + 1], "(");
        if (llamada && t[i].es("LEFT")) t[i].texto = "jet_left";
        if (llamada && t[i].es("RIGHT")) t[i].texto = "jet_right";
    }
}

ClaseSentencia claseDe(const Tokens& t) {
    if (t.empty()) return ClaseSentencia::Otra;
    if (t[0].es("SELECT")) return ClaseSentencia::Consulta;
    if (t[0].es("INSERT") || t[0].es("UPDATE") || t[0].es("DELETE")) return ClaseSentencia::Cambio;
    if (t[0].es("CREATE") || t[0].es("DROP") || t[0].es("ALTER")) return ClaseSentencia::Definicion;
    return ClaseSentencia::Otra;
}

}  // namespace

SentenciaTraducida DialectoJet::traducir(std::string_view jet, const ConsultorEsquema& esquema) {
    Tokens t = tokenizarJet(jet);
    while (!t.empty() && esSimbolo(t.back(), ";")) t.pop_back();
    const ClaseSentencia clase = claseDe(t);
    if (clase == ClaseSentencia::Definicion || clase == ClaseSentencia::Otra)
        return {std::string(jet), clase, {}};

    exigirAnidamientoAdmitido(t);
    prepararPalabras(t);
    std::vector<MarcadorDeColumna> marcadores;
    if (t[0].es("UPDATE")) reescribirUpdate(t, esquema, marcadores);
    if (t[0].es("INSERT")) reescribirInsert(t, esquema, marcadores);
    t = clase == ClaseSentencia::Consulta ? traducirConsulta(std::move(t))
                                          : traducirSubconsultas(std::move(t));
    t = traducirConcatenaciones(traducirOperadores(std::move(t)));
    return {escribirTokens(compararSinMayusculas(std::move(t))), clase, std::move(marcadores)};
}
