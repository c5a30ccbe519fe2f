#include <cmath>
#include <optional>
#include <string>

#include "ado/tipos_ado.h"
#include "comun/error_numerado.h"
#include "db/dao_conexion.h"
#include "db/globales.h"
#include "json/recordset_a_json.h"
#include "json/valores_json.h"

namespace {

// ---- Receiving -------------------------------------------------------------------------------
// The received values are bound literally: a text that holds "::" is stored whole, not read as
// a named parameter.

// The stored row takes the record's members in this order, then its server id in Campo40.
std::string insercionRecibido() {
    std::string sql =
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
        "Campo1, Campo2, Campo3, Campo4, Campo5, Campo6, Campo7, Campo8, Campo9, Campo10,  "
        "Campo11, Campo12, Campo13, Campo14, Campo15, Campo16, Campo17, Campo18, Campo19, Campo20, "
        "Campo21, Campo22, Campo23, Campo24, Campo25, Campo26, Campo27, Campo28, Campo29, Campo30, "
        "Campo31, Campo32, Campo33, Campo34, Campo35, Campo36, Campo37, Campo38, Campo39, Campo40) "
        "VALUES (";
    for (int i = 0; i < 46; ++i) sql += i == 0 ? "?" : ", ?";
    return sql + ")";
}

// A member of a received record as text. A missing member (5), a Null (94) and an object or
// array (13) raise: the record cannot be stored as it came.
std::string textoDe(const DiccionarioJson& registro, std::string_view nombre) {
    return registro.miembro(nombre).escalar().texto();
}

void guardarRecibido(DAO_Conexion& dao, const DiccionarioJson& registro, const std::string& id) {
    Recordset rs = dao.conexion().consultar("SELECT ID FROM COMUNICACIONES WHERE CAMPO40 = ?",
                                            {Variante(id)}, UsoParametros::Literal);
    if (!DAO_Conexion::RsVacio(rs)) return;
    std::vector<Variante> valores;
    for (const char* nombre : {"Servicio", "Tabla", "Origen", "Destino", "Funcion", "Enviado"})
        valores.emplace_back(textoDe(registro, nombre));
    for (int i = 1; i <= 39; ++i)
        valores.emplace_back(textoDe(registro, "Campo" + std::to_string(i)));
    valores.emplace_back(id);
    static const std::string sql = insercionRecibido();
    dao.conexion().ejecutar(sql, valores, UsoParametros::Literal);
}

// The receipt tells the server that this node (the record's Destino) holds the record.
void encolarAcuse(DAO_Conexion& dao, const DiccionarioJson& registro, const std::string& id) {
    const Variante& tabla = registro.miembro("Tabla").escalar();
    if (!(tabla.aDouble() > 0)) return;
    const Variante textoTabla(tabla.texto()), destino(textoDe(registro, "Destino"));
    Recordset rs = dao.conexion().consultar(
        "SELECT ID FROM COMUNICACIONES WHERE origen = ? AND destino = '000000000000000' "
        "AND tabla = ? AND servicio = 0 AND campo1 = ?",
        {destino, textoTabla, Variante(id)}, UsoParametros::Literal);
    if (!DAO_Conexion::RsVacio(rs)) return;
    dao.conexion().ejecutar(
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, Campo1) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {Variante(int16_t{0}), textoTabla, destino, Variante(kServidorCentral), Variante("A"),
         Variante(false), Variante(id)},
        UsoParametros::Literal);
}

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

// What a confirmation holds as its value, for the console line that reports it.
std::string valorDeConfirmacion(const ValorJson& confirmacion) {
    const ValorJson* valor =
        confirmacion.esDiccionario() ? confirmacion.diccionario().buscar("valor") : nullptr;
    if (!valor) return "ninguno";
    if (valor->esDiccionario() || valor->esColeccion()) return "un objeto o un arreglo";
    std::string texto = "\"";
    texto += valor->escalar().textoONulo();
    return texto += "\"";
}

// ---- Enqueueing ------------------------------------------------------------------------------

// A column of a copied row as it is spliced: Booleans travel empty, every other value as text.
std::string valorCopiado(Campo campo) {
    if (campo.Type() == adBoolean) return "";
    return DAO_Conexion::ValidarSql(campo.Value());
}

std::string condicionPendientes(const std::string& nodo, const char* servicio) {
    return "FROM COMUNICACIONES WHERE ENVIADO = False AND ISNUMERIC(TABLA) and Destino <> '" +
           nodo + "' AND SERVICIO " + servicio + " and Origen <> '0' ";
}

}  // namespace

std::string DAO_Conexion::getComunicacion() {
    const std::string nodo = ValidarSql(getSyASys());
    Recordset rs = Query("SELECT top 50 * " + condicionPendientes(nodo, "<> 4") +
                         "ORDER BY ID UNION SELECT top 1  * " + condicionPendientes(nodo, "= 4"));
    return recordsetAJson(rs);  // "null" when nothing is pending
}

// Each record is stored with its receipt in one transaction. A record that fails is reported
// and skipped: without its receipt, the server sends it again with the next answer.
long DAO_Conexion::setComunicacion(const ColeccionJson& registros) {
    long numero = 0;
    for (const ValorJson& registro : registros) {
        ++numero;
        std::string id;
        conexion_.iniciarTransaccion();
        try {
            const DiccionarioJson& campos = registro.diccionario();
            id = textoDe(campos, "id");
            if (!id.empty()) guardarRecibido(*this, campos, id);
            encolarAcuse(*this, campos, id);
            conexion_.confirmarTransaccion();
        } catch (const ErrorNumerado& e) {
            conexion_.revertirTransaccion();
            interfaz_.consola("Registro recibido " + std::to_string(numero) +
                              (id.empty() ? "" : " (id " + id + ")") + " no guardado: error " +
                              std::to_string(e.numero()) + " " + e.descripcion());
        } catch (...) {
            conexion_.revertirTransaccion();
            throw;
        }
    }
    return numero;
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
    const std::string nodo = getSyASys();
    const std::string sucursal =
        nodo.size() > gIdCliente.size() ? nodo.substr(gIdCliente.size()) : "";
    encolarRegistro(rs, tabla, funcion, kServidorCentral);
    Recordset otras =
        Query("SELECT IDSYA FROM SUCYAGEN WHERE IDCLIENTE = '" + ValidarSql(gIdCliente) +
              "' AND IDSYA <> '" + ValidarSql(sucursal) + "'");
    for (; !otras.Eof(); otras.MoveNext())
        encolarRegistro(rs, tabla, funcion, gIdCliente + otras["IDSYA"].textoONulo());
    CerrarRs(otras);
}

// A confirmation that names no row is reported and skipped; the others are still marked.
void DAO_Conexion::marcarEnviados(const ColeccionJson& confirmaciones) {
    long numero = 0;
    for (const ValorJson& confirmacion : confirmaciones) {
        ++numero;
        if (const std::optional<long> id = idConfirmado(confirmacion))
            setMarcaEnviado(*id);
        else
            interfaz_.consola(
                "Confirmacion " + std::to_string(numero) +
                " omitida, su valor no es un numero de fila: " + valorDeConfirmacion(confirmacion));
    }
}

void DAO_Conexion::setMarcaEnviado(long id) {
    comando("UPDATE COMUNICACIONES SET ENVIADO = TRUE WHERE ID = " + std::to_string(id));
}

// Local-only rows (Origen or Destino "0") are never purged. An applied inbound row stays while
// its receipt has not left: its server id in Campo40 is what refuses the record if the server,
// which has not heard of the receipt yet, sends it again; purged earlier, it would be applied
// twice.
void DAO_Conexion::eliminarEnviados() {
    comando("DELETE FROM COMUNICACIONES WHERE ENVIADO = TRUE AND Destino <> '" +
            ValidarSql(getSyASys()) + "' AND (DESTINO <> '0' AND ORIGEN <> '0') ");
    comando("DELETE FROM COMUNICACIONES WHERE ENVIADO = TRUE AND Destino = '" +
            ValidarSql(getSyASys()) +
            "' AND FUNCION = 'X' AND NOT EXISTS (SELECT A.ID FROM COMUNICACIONES AS A WHERE "
            "A.SERVICIO = 0 AND "
            "A.ENVIADO = FALSE AND A.CAMPO1 = COMUNICACIONES.CAMPO40) ");
}
