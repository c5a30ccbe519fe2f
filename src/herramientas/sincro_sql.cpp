// sincro-sql: the admin shell of a branch's database. Runs Jet SQL given as arguments, piped one
// line at a time, or typed at a prompt, through the same layer the synchroniser uses, and writes
// the rows each statement returns.

#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "comun/error_numerado.h"
#include "comun/interfaz_terminal.h"
#include "comun/texto.h"
#include "db/dao_conexion.h"
#include "esquema/esquema.h"
#include "herramientas/lector_lineas.h"
#include "herramientas/opciones_sincro_sql.h"
#include "herramientas/sentencias_sql.h"
#include "herramientas/sesion_sql.h"
#include "version_sincronizador.h"

namespace {

constexpr int kSalidaError = 1;
constexpr int kSalidaUso = 2;
const char* const kIndicador = "sincro-sql> ";
const char* const kIndicadorSigue = "      ...> ";

std::string archivoHistorial() {
    const char* casa = std::getenv("HOME");
    return casa && *casa ? std::string(casa) + "/.sincro-sql_historial" : "";
}

// Statements typed at a terminal end with ';' and may take several lines.
void conversar(SesionSql& sesion, const std::string& base) {
    std::cout << "sincro-sql " << SINCRONIZADOR_VERSION << " - " << base
              << "\nCada sentencia termina en ';'. .ayuda lista las ordenes, .salir termina."
              << std::endl;
    LectorLineas lector(true, archivoHistorial());
    std::string pendiente;
    while (!sesion.terminada()) {
        const auto linea = lector.leer(pendiente.empty() ? kIndicador : kIndicadorSigue);
        if (!linea) break;
        if (pendiente.empty() && recortar(*linea, " \t").starts_with('.')) {
            sesion.ejecutarOrden(*linea);
            continue;
        }
        Troceo troceo = trocearSentencias(pendiente + *linea + "\n");
        for (const std::string& sentencia : troceo.terminadas) sesion.ejecutarSentencia(sentencia);
        pendiente = troceo.resto.empty() ? "" : troceo.resto + "\n";
    }
    if (!pendiente.empty()) std::cerr << "Sentencia sin ';' descartada." << std::endl;
}

// From a pipe or a file: each line holds whole statements.
void leerEntrada(SesionSql& sesion) {
    LectorLineas lector(false, "");
    while (!sesion.terminada()) {
        const auto linea = lector.leer("");
        if (!linea) break;
        sesion.ejecutar(*linea);
    }
}

int correr(const OpcionesSincroSql& opciones) {
    InterfazTerminal interfaz;
    DAO_Conexion dao(interfaz);
    try {
        if (opciones.crear) crearBaseDeDatos(opciones.base);
        dao.setDataFile(opciones.base);
        dao.conectar();
    } catch (const ErrorNumerado& e) {
        std::cerr << "error " << e.numero() << ": " << e.descripcion() << std::endl;
        return kSalidaUso;
    }
    const bool terminal = isatty(STDIN_FILENO) && opciones.sentencias.empty();
    const FormatoSalida formato = opciones.formato.value_or(
        isatty(STDOUT_FILENO) ? FormatoSalida::Tabla : FormatoSalida::Tsv);
    SesionSql sesion(dao, formato, std::cout, std::cerr);
    if (!opciones.sentencias.empty()) {
        for (const std::string& s : opciones.sentencias)
            if (!sesion.terminada()) sesion.ejecutar(s);
    } else if (terminal) {
        conversar(sesion, opciones.base);
    } else {
        leerEntrada(sesion);
    }
    return sesion.huboErrores() ? kSalidaError : 0;
}

}  // namespace

int main(int argc, char** argv) {
    OpcionesSincroSql opciones;
    try {
        opciones = analizarOpcionesSql({argv + 1, argv + argc});
    } catch (const ErrorOpcionesSql& e) {
        std::cerr << "sincro-sql: " << e.what() << "\nPruebe: sincro-sql --help" << std::endl;
        return kSalidaUso;
    }
    if (opciones.ayuda) return std::cout << textoAyudaSql(), 0;
    if (opciones.version) return std::cout << "sincro-sql " << SINCRONIZADOR_VERSION << '\n', 0;
    return correr(opciones);
}
