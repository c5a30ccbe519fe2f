#include "herramientas/sesion_sql.h"

#include <ostream>

#include "comun/error_numerado.h"
#include "comun/texto.h"
#include "herramientas/sentencias_sql.h"

namespace {

constexpr std::string_view kBlancos = " \t\r\n";

const char* const kAyudaOrdenes =
    ".tablas          las tablas y las consultas guardadas (vistas)\n"
    ".esquema [TABLA] las sentencias CREATE de la base, o las de TABLA y sus indices\n"
    ".ayuda           estas ordenes\n"
    ".salir           termina (tambien .quit y .exit)\n";

// Statements that answer with rows; the others are run as commands.
bool devuelveFilas(std::string_view sentencia) {
    sentencia = recortar(sentencia, kBlancos);
    const std::string primera =
        mayusculasAscii(sentencia.substr(0, sentencia.find_first_of(" \t\r\n(")));
    return primera == "SELECT" || primera == "WITH" || primera == "PRAGMA" ||
           primera == "EXPLAIN" || primera == "VALUES";
}

}  // namespace

SesionSql::SesionSql(DAO_Conexion& dao, FormatoSalida formato, std::ostream& salida,
                     std::ostream& errores)
    : dao_(dao), formato_(formato), salida_(salida), errores_(errores) {}

void SesionSql::ejecutar(std::string_view entrada) {
    entrada = recortar(entrada, kBlancos);
    if (entrada.starts_with('.')) return ejecutarOrden(entrada);
    Troceo troceo = trocearSentencias(entrada);
    if (!troceo.resto.empty()) troceo.terminadas.push_back(troceo.resto);
    for (const std::string& sentencia : troceo.terminadas) {
        if (terminada_) break;
        ejecutarSentencia(sentencia);
    }
}

void SesionSql::ejecutarSentencia(const std::string& sentencia) {
    try {
        if (devuelveFilas(sentencia)) {
            Recordset rs = dao_.Query(sentencia);
            const ResultadoSql resultado = leerResultado(rs);
            if (!resultado.columnas.empty()) escribirResultado(salida_, resultado, formato_);
        } else {
            dao_.comando(sentencia);
        }
    } catch (const ErrorNumerado& e) {
        informar("error " + std::to_string(e.numero()) + ": " + e.descripcion());
    } catch (const std::exception& e) {
        informar(std::string("error: ") + e.what());
    }
    salida_.flush();
}

void SesionSql::ejecutarOrden(std::string_view orden) {
    orden = recortar(orden, kBlancos);
    const size_t espacio = orden.find_first_of(" \t");
    const std::string nombre(orden.substr(0, espacio));
    const std::string_view argumento =
        espacio == std::string_view::npos ? "" : recortar(orden.substr(espacio), kBlancos);
    if (nombre == ".salir" || nombre == ".quit" || nombre == ".exit") {
        terminada_ = true;
    } else if (nombre == ".tablas" || nombre == ".tables") {
        tablas();
    } else if (nombre == ".esquema" || nombre == ".schema") {
        esquema(argumento);
    } else if (nombre == ".ayuda" || nombre == ".help") {
        salida_ << kAyudaOrdenes;
    } else {
        informar("error: orden desconocida: " + nombre + " (.ayuda las lista)");
    }
    salida_.flush();
}

void SesionSql::tablas() {
    ejecutarSentencia(
        "SELECT name AS Nombre, IIF(type = 'view', 'consulta', 'tabla') AS Tipo "
        "FROM sqlite_schema WHERE type IN ('table', 'view') AND substr(name, 1, 7) <> 'sqlite_' "
        "ORDER BY name");
}

// The CREATE statements in the order they were run: tables, their indexes, the views.
void SesionSql::esquema(std::string_view tabla) {
    std::string sql = "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL";
    std::vector<Variante> parametros;
    if (!tabla.empty()) {
        sql += " AND UCASE(tbl_name) = UCASE(?)";
        parametros.emplace_back(std::string(tabla));
    }
    try {
        Recordset rs =
            dao_.conexion().consultar(sql + " ORDER BY rowid", parametros, UsoParametros::Literal);
        if (rs.Eof() && !tabla.empty())
            return informar("error: no hay una tabla ni una consulta llamada " +
                            std::string(tabla));
        for (; !rs.Eof(); rs.MoveNext()) salida_ << rs.Fields(0).Value().textoONulo() << ";\n";
    } catch (const ErrorNumerado& e) {
        informar("error " + std::to_string(e.numero()) + ": " + e.descripcion());
    }
}

void SesionSql::informar(const std::string& error) {
    salida_.flush();
    errores_ << error << std::endl;
    huboErrores_ = true;
}
