#include "herramientas/resultado_sql.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>

#include "comun/fechas.h"
#include "comun/utf8.h"
#include "json/cadena_json.h"

namespace {

using Fila = std::vector<Variante>;

// ---- Tabla -----------------------------------------------------------------------------------

bool alaDerecha(const Variante& v) {
    return v.esDeTipoNumerico() && v.tipo() != TipoVariante::Boolean &&
           v.tipo() != TipoVariante::Date;
}

// A cell on one line: line breaks and tabs read as spaces.
std::string celda(const Variante& v) {
    std::string t = v.esNull() ? "NULL" : v.textoONulo();
    for (char& c : t)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return t;
}

// A cell padded to the column's width; the last column is not padded on its right.
void rellenar(std::ostream& salida, const std::string& texto, size_t ancho, bool derecha,
              bool ultima) {
    const std::string relleno(ancho - contarCaracteres(texto), ' ');
    salida << (derecha ? relleno + texto : ultima ? texto : texto + relleno);
}

void escribirTabla(std::ostream& salida, const ResultadoSql& r) {
    std::vector<size_t> anchos;
    for (const std::string& c : r.columnas) anchos.push_back(contarCaracteres(c));
    for (const Fila& fila : r.filas)
        for (size_t i = 0; i < fila.size(); ++i)
            anchos[i] = std::max(anchos[i], contarCaracteres(celda(fila[i])));
    for (size_t i = 0; i < r.columnas.size(); ++i) {
        salida << (i ? " | " : "");
        rellenar(salida, r.columnas[i], anchos[i], false, i + 1 == anchos.size());
    }
    salida << '\n';
    for (size_t i = 0; i < anchos.size(); ++i)
        salida << (i ? "-+-" : "") << std::string(anchos[i], '-');
    salida << '\n';
    for (const Fila& fila : r.filas) {
        for (size_t i = 0; i < fila.size(); ++i) {
            salida << (i ? " | " : "");
            rellenar(salida, celda(fila[i]), anchos[i], alaDerecha(fila[i]), i + 1 == fila.size());
        }
        salida << '\n';
    }
    salida << '(' << r.filas.size() << (r.filas.size() == 1 ? " fila)\n" : " filas)\n");
}

// ---- TSV y CSV -------------------------------------------------------------------------------

void escribirTsv(std::ostream& salida, const ResultadoSql& r) {
    for (size_t i = 0; i < r.columnas.size(); ++i) salida << (i ? "\t" : "") << r.columnas[i];
    salida << '\n';
    for (const Fila& fila : r.filas) {
        for (size_t i = 0; i < fila.size(); ++i)
            salida << (i ? "\t" : "") << (fila[i].esNull() ? "NULL" : fila[i].textoONulo());
        salida << '\n';
    }
}

void campoCsv(std::ostream& salida, const std::string& t) {
    if (t.find_first_of(",\"\r\n") == std::string::npos) {
        salida << t;
        return;
    }
    salida << '"';
    for (char c : t) salida << (c == '"' ? "\"\"" : std::string(1, c));
    salida << '"';
}

void escribirCsv(std::ostream& salida, const ResultadoSql& r) {
    for (size_t i = 0; i < r.columnas.size(); ++i) {
        salida << (i ? "," : "");
        campoCsv(salida, r.columnas[i]);
    }
    salida << "\r\n";
    for (const Fila& fila : r.filas) {
        for (size_t i = 0; i < fila.size(); ++i) {
            salida << (i ? "," : "");
            campoCsv(salida, fila[i].textoONulo());
        }
        salida << "\r\n";
    }
}

// ---- JSON ------------------------------------------------------------------------------------

// The shortest text that reads back as the same number; JSON has no infinity.
void numeroJson(std::ostream& salida, double n) {
    if (!std::isfinite(n)) {
        salida << "null";
        return;
    }
    char buffer[32];
    const auto [fin, error] = std::to_chars(buffer, buffer + sizeof buffer, n);
    salida.write(buffer, fin - buffer);
}

void valorJson(std::ostream& salida, const Variante& v) {
    switch (v.tipo()) {
        case TipoVariante::Empty:
        case TipoVariante::Null:
            salida << "null";
            break;
        case TipoVariante::Boolean:
            salida << (v.numero() != 0 ? "true" : "false");
            break;
        case TipoVariante::Date:
            salida << cadenaJson(textoAlmacenado(v.numero()));
            break;
        case TipoVariante::String:
            salida << cadenaJson(v.textoCrudo());
            break;
        default:
            numeroJson(salida, v.numero());
    }
}

void escribirJson(std::ostream& salida, const ResultadoSql& r) {
    salida << '[';
    for (size_t f = 0; f < r.filas.size(); ++f) {
        salida << (f ? ",{" : "{");
        for (size_t i = 0; i < r.columnas.size(); ++i) {
            salida << (i ? "," : "");
            salida << cadenaJson(r.columnas[i]);
            salida << ':';
            valorJson(salida, r.filas[f][i]);
        }
        salida << '}';
    }
    salida << "]\n";
}

}  // namespace

ResultadoSql leerResultado(Recordset& rs) {
    ResultadoSql r;
    for (int i = 0; i < rs.FieldCount(); ++i) r.columnas.push_back(rs.Fields(i).Name());
    for (; !rs.Eof(); rs.MoveNext()) {
        Fila& fila = r.filas.emplace_back();
        for (int i = 0; i < rs.FieldCount(); ++i) fila.push_back(rs.Fields(i).Value());
    }
    return r;
}

void escribirResultado(std::ostream& salida, const ResultadoSql& resultado, FormatoSalida formato) {
    switch (formato) {
        case FormatoSalida::Tabla:
            return escribirTabla(salida, resultado);
        case FormatoSalida::Tsv:
            return escribirTsv(salida, resultado);
        case FormatoSalida::Csv:
            return escribirCsv(salida, resultado);
        case FormatoSalida::Json:
            return escribirJson(salida, resultado);
    }
}
