#include "herramientas/opciones_sincro_sql.h"

namespace {

const char* const kAyuda =
    "Uso: sincro-sql [OPCIONES] BASE [SENTENCIA...]\n"
    "\n"
    "Consola de administracion de la base de una sucursal. Ejecuta SQL en el dialecto de Access\n"
    "(TOP, &, #fechas#, IIF, UCASE...) con la misma capa que usa el sincronizador: el texto se\n"
    "compara sin distinguir mayusculas (tambien ñ/Ñ y las vocales con tilde) y los valores se\n"
    "convierten al tipo de cada columna.\n"
    "\n"
    "De donde salen las sentencias:\n"
    "  SENTENCIA...     cada argumento, en orden; puede llevar varias separadas por ';'.\n"
    "  una tuberia      una linea, una o varias sentencias separadas por ';' (el ';' final\n"
    "                   sobra): echo \"SELECT * FROM XX0100\" | sincro-sql pos.db\n"
    "  una terminal     indicador 'sincro-sql> ' con edicion de linea e historial\n"
    "                   (~/.sincro-sql_historial); cada sentencia termina en ';' y puede\n"
    "                   ocupar varias lineas ('      ...> ' pide el resto). Ctrl-D sale.\n"
    "\n"
    "Ordenes (al comienzo de una linea o como argumento):\n"
    "  .tablas          las tablas y las consultas guardadas (vistas)\n"
    "  .esquema [TABLA] las sentencias CREATE de la base, o las de TABLA y sus indices\n"
    "  .ayuda           estas ordenes\n"
    "  .salir           termina (tambien .quit y .exit)\n"
    "\n"
    "Salida: las filas de cada consulta, en una tabla alineada si la salida es una terminal y\n"
    "separadas por tabuladores si no lo es (una linea de nombres, una linea por fila, Null como\n"
    "NULL, fechas y numeros como los escribe el sistema).\n"
    "  --tabla          tabla alineada, seguida de \"(N filas)\"\n"
    "  --tsv            separada por tabuladores\n"
    "  --csv            CSV (RFC 4180): comas, campos con comas, comillas o saltos de linea\n"
    "                   entre comillas, lineas terminadas en CR LF, Null como campo vacio\n"
    "  --json           un arreglo JSON de objetos por consulta, en una linea: numeros y\n"
    "                   Booleanos como tales, fechas \"AAAA-MM-DD[ HH:MM:SS]\", Null como null\n"
    "\n"
    "Otras opciones:\n"
    "  --crear          crea antes la base BASE, nueva y vacia, con el esquema del punto de venta\n"
    "  --version        la version\n"
    "  -h, --help       esta ayuda\n"
    "\n"
    "Errores: cada sentencia que falla se informa en la salida de errores como\n"
    "'error N: texto' (N es el numero de error de Access) y se sigue con la siguiente.\n"
    "Estado de salida: 0 todo bien; 1 alguna sentencia u orden fallo; 2 opciones invalidas o\n"
    "la base no se pudo abrir o crear.\n";

std::optional<FormatoSalida> formatoDeOpcion(const std::string& opcion) {
    if (opcion == "--tabla") return FormatoSalida::Tabla;
    if (opcion == "--tsv") return FormatoSalida::Tsv;
    if (opcion == "--csv") return FormatoSalida::Csv;
    if (opcion == "--json") return FormatoSalida::Json;
    return std::nullopt;
}

}  // namespace

OpcionesSincroSql analizarOpcionesSql(const std::vector<std::string>& argumentos) {
    OpcionesSincroSql o;
    bool hayBase = false;
    for (const std::string& a : argumentos) {
        if (hayBase) {
            o.sentencias.push_back(a);
        } else if (a == "--help" || a == "-h") {
            o.ayuda = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--crear") {
            o.crear = true;
        } else if (auto formato = formatoDeOpcion(a)) {
            if (o.formato && *o.formato != *formato)
                throw ErrorOpcionesSql("elija un solo formato de salida");
            o.formato = formato;
        } else if (a.starts_with("-")) {
            throw ErrorOpcionesSql("opcion desconocida: " + a);
        } else {
            o.base = a;
            hayBase = true;
        }
    }
    if (!hayBase && !o.ayuda && !o.version) throw ErrorOpcionesSql("falta la BASE");
    return o;
}

const char* textoAyudaSql() {
    return kAyuda;
}
