#include <cmath>
#include <optional>
#include <string>

#include "ado/punto_de_guardado.h"
#include "ado/tipos_ado.h"
#include "comun/error_numerado.h"
#include "comun/numeros.h"
#include "comun/texto.h"
#include "db/consultas_cola.h"
#include "db/dao_conexion.h"
#include "db/recordset_a_json.h"
#include "db/si_no.h"
#include "json/analizador.h"
#include "json/valores_json.h"

namespace {

// ---- Sent marking ----------------------------------------------------------------------------

// The row ID a confirmation names: its "valor", when that is a whole number in the range of IDs
// (a number, or a text of digits only).
std::optional<long> idConfirmado(const ValorJson& confirmacion) {
    if (!confirmacion.esDiccionario()) return std::nullopt;
    const ValorJson* valor = confirmacion.diccionario().buscar("valor");
    if (!valor || valor->esDiccionario() || valor->esColeccion()) return std::nullopt;
    const Variante& v = valor->escalar();
    double numero = 0;
    switch (v.tipo()) {
        case TipoVariante::Integer:
        case TipoVariante::Long:
        case TipoVariante::Single:
        case TipoVariante::Double:
        case TipoVariante::Currency:
            numero = v.numero();
            break;
        case TipoVariante::String: {
            const std::string& t = v.textoCrudo();
            if (t.empty() || t.size() > 10 ||
                t.find_first_not_of("0123456789") != std::string::npos)
                return std::nullopt;
            numero = std::stod(t);
            break;
        }
        default:
            return std::nullopt;
    }
    if (numero != std::floor(numero) || numero < -2147483648.0 || numero > 2147483647.0)
        return std::nullopt;
    return static_cast<long>(numero);
}

// What a confirmation holds as its value, for the console line that reports it (its first 40
// characters).
std::string valorDeConfirmacion(const ValorJson& confirmacion) {
    const ValorJson* valor =
        confirmacion.esDiccionario() ? confirmacion.diccionario().buscar("valor") : nullptr;
    if (!valor) return "ninguno";
    if (valor->esDiccionario() || valor->esColeccion()) return "un objeto o un arreglo";
    std::string texto = "\"";
    texto += izquierda(valor->escalar().textoONulo(), 40);
    return texto += "\"";
}

// The row of confirmation `numero` marked sent as a unit of its own: when its UPDATE fails, only
// it is undone and the console says so. A failure that made the database give the transaction
// up is raised: the transaction is gone, and every mark in it.
void marcarConfirmada(DAO_Conexion& dao, long numero, long id) {
    PuntoDeGuardado marca(dao.conexion());
    try {
        dao.setMarcaEnviado(id);
        marca.liberar();
    } catch (const ErrorNumerado& e) {
        if (!marca.vivo()) throw;
        dao.interfaz().consola("Confirmacion " + std::to_string(numero) + " (fila " +
                               std::to_string(id) + ") no marcada, se enviara de nuevo: error " +
                               std::to_string(e.numero()) + " " + e.descripcion());
    }
}

// ---- Enqueueing ------------------------------------------------------------------------------

// A column of a copied row as it is spliced: a Yes/No as "Verdadero" or "Falso" (it travelled
// as the empty text, which every receiver read as one value whatever the row held), every other
// value as text.
std::string valorCopiado(Campo campo) {
    const Variante& valor = campo.Value();
    if (campo.Type() == adBoolean && !valor.esNull()) return textoSiNo(valor.aBooleano());
    return DAO_Conexion::ValidarSql(valor);
}

}  // namespace

std::string DAO_Conexion::getComunicacion() {
    const std::string nodo = ValidarSql(getSyASys());
    Recordset rs =
        Query("SELECT top 50 * " + consultas_cola::pendientesDeEnvio(nodo, "AND SERVICIO <> 4 ") +
              "ORDER BY ID UNION SELECT top 1  * " +
              consultas_cola::pendientesDeEnvio(nodo, "AND SERVICIO = 4 "));
    return recordsetAJson(rs);  // "null" when nothing is pending
}

void DAO_Conexion::encolarRegistro(Recordset& rs, int tabla, const std::string& funcion,
                                   const std::string& destino) {
    if (destino.empty() || RsVacio(rs)) return;
    std::string columnas = "Servicio, Tabla, Origen, Destino, Funcion ";
    std::string valores = "2, " + std::to_string(tabla) + ", '" + ValidarSql(getSyASys()) + "', '" +
                          ValidarSql(destino) + "', '" + ValidarSql(funcion) + "'";
    for (int i = 0; i < rs.FieldCount(); ++i) {
        columnas += ", Campo" + std::to_string(i + 1);
        valores += ",'" + valorCopiado(rs.Fields(i)) + "'";
    }
    comando("INSERT INTO comunicaciones (" + columnas + ") VALUES (" + valores + ") ");
}

void DAO_Conexion::encolarRegistros(Recordset& rs, int tabla) {
    for (; !rs.Eof(); rs.MoveNext()) encolarRegistro(rs, tabla, "A", kServidorCentral);
}

// The branch code is what follows the client identifier in this node's identifier.
void DAO_Conexion::setComunicacionSucursales(Recordset& rs, int tabla, const std::string& funcion) {
    const std::string& cliente = ajustes_.gIdCliente;
    const std::string nodo = getSyASys();
    const std::string sucursal = nodo.size() > cliente.size() ? nodo.substr(cliente.size()) : "";
    encolarRegistro(rs, tabla, funcion, kServidorCentral);
    Recordset otras = Query("SELECT IDSYA FROM SUCYAGEN WHERE IDCLIENTE = '" + ValidarSql(cliente) +
                            "' AND IDSYA <> '" + ValidarSql(sucursal) + "'");
    for (; !otras.Eof(); otras.MoveNext())
        encolarRegistro(rs, tabla, funcion, cliente + otras["IDSYA"].textoONulo());
    CerrarRs(otras);
}

// A confirmation that names no row is reported and skipped, and so are those that name a row
// that was not in the batch (one line for each kind, however many). The others are marked in one
// transaction (one disk flush for the batch), each as a unit of its own: a mark that fails is
// undone alone and reported, and the marks before and after it stay (its row is sent and
// confirmed again). A failure that makes the database give the whole transaction up keeps no
// mark and is raised.
void DAO_Conexion::marcarEnviados(const ColeccionJson& confirmaciones, const std::set<long>& lote) {
    GrupoDeEscritura grupo(conexion_, ultimoGrupo_, *cronometro_);
    if (!conexion_.enTransaccion()) grupo.abrir();
    long numero = 0;
    ListaAbreviada invalidas, ajenas;
    for (const ValorJson& confirmacion : confirmaciones) {
        ++numero;
        const std::optional<long> id = idConfirmado(confirmacion);
        if (!id)
            invalidas.agregar(std::to_string(numero) + " (" + valorDeConfirmacion(confirmacion) +
                              ")");
        else if (lote.contains(*id))
            marcarConfirmada(*this, numero, *id);
        else
            ajenas.agregar(std::to_string(*id));
    }
    grupo.confirmar();
    if (invalidas.cantidad() > 0)
        interfaz_.consola(
            std::to_string(invalidas.cantidad()) +
            " confirmaciones omitidas, su valor no es un numero de fila: " + invalidas.texto());
    if (ajenas.cantidad() > 0)
        interfaz_.consola(
            std::to_string(ajenas.cantidad()) +
            " confirmaciones omitidas, sus filas no estaban en el lote enviado: " + ajenas.texto());
}

std::set<long> DAO_Conexion::idsDelLote(std::string_view carga) {
    std::set<long> ids;
    const AnalisisJson lote = analizar(carga);
    if (!lote.valor || !lote.valor->esColeccion()) return ids;
    for (const ValorJson& fila : lote.valor->coleccion()) {
        const ValorJson* id = fila.esDiccionario() ? fila.diccionario().buscar("ID") : nullptr;
        if (!id || id->esDiccionario() || id->esColeccion()) continue;
        if (const std::optional<double> n = leerNumero(id->escalar().textoONulo()))
            ids.insert(static_cast<long>(*n));
    }
    return ids;
}

void DAO_Conexion::setMarcaEnviado(long id) {
    comando("UPDATE COMUNICACIONES SET ENVIADO = TRUE WHERE ID = " + std::to_string(id));
}

// Local-only rows (Origen or Destino "0") are never purged. An applied inbound row stays while
// its receipt has not left: its server id in Campo40 is what refuses the record if the server,
// which has not heard of the receipt yet, sends it again; purged earlier, it would be applied
// twice. Both deletions are one group of writes: after the apply pass's last group the lock is
// left free a moment first, as between any two groups.
void DAO_Conexion::eliminarEnviados() {
    const std::string nodo = ValidarSql(getSyASys());
    GrupoDeEscritura grupo(conexion_, ultimoGrupo_, *cronometro_);
    grupo.abrir();
    comando("DELETE FROM COMUNICACIONES WHERE ENVIADO = TRUE AND Destino <> '" + nodo +
            "' AND (DESTINO <> '0' AND ORIGEN <> '0') ");
    // The receipt is looked up by its Campo1 (its index): `+ 0` keeps SQLite from walking every
    // unsent receipt by the index on Enviado instead, for each applied record, which held the
    // write lock for seconds once a few thousand receipts waited to be sent.
    comando("DELETE FROM COMUNICACIONES WHERE ENVIADO = TRUE AND Destino = '" + nodo +
            "' AND FUNCION = 'X' AND NOT EXISTS (SELECT A.ID FROM COMUNICACIONES AS A WHERE "
            "A.SERVICIO = 0 AND "
            "A.ENVIADO + 0 = FALSE AND A.CAMPO1 = COMUNICACIONES.CAMPO40) ");
    grupo.confirmar();
}
