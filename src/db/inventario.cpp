#include "db/dao_conexion.h"
#include "db/recordset_a_json.h"

namespace {

struct TablaCatalogo {
    int tabla;
    const char* consulta;
};
const TablaCatalogo kCatalogo[] = {
    {1, "SELECT * FROM INSUMOS"}, {2, "SELECT * FROM PRODUCTOS"}, {3, "SELECT * FROM RZS"}};

long cantidad(DAO_Conexion& dao, std::string_view sql) {
    Recordset rs = dao.Query(sql);
    const long n = DAO_Conexion::RsVacio(rs) ? 0 : rs["Cantidad"].aLargo();
    DAO_Conexion::CerrarRs(rs);
    return n;
}

}  // namespace

void DAO_Conexion::setSolicitudIPR(int tabla, const std::string& funcion,
                                   const std::string& destino) {
    if (destino.empty()) return;
    const std::string nodo = getSyASys();
    Recordset rs = QueryUpdate("Comunicaciones");
    rs.AddNew();
    rs.Fields("Servicio").setValue(Variante(1));
    rs.Fields("Tabla").setValue(Variante(tabla));
    rs.Fields("Origen").setValue(Variante(nodo));
    rs.Fields("Destino").setValue(Variante(destino));
    rs.Fields("Funcion").setValue(Variante(funcion));
    if (funcion != "A") rs.Fields("Campo1").setValue(Variante(nodo));
    rs.Update();
    CerrarRs(rs);
}

// Every queued catalogue row, in any direction and state, gives way to the full catalogue.
std::string DAO_Conexion::setInusmosProductosRzs() {
    comando("delete from comunicaciones where tabla = 1 or tabla = 2 or tabla = 3");
    for (const auto& c : kCatalogo) setSolicitudIPR(c.tabla, "E", kServidorCentral);
    for (const auto& c : kCatalogo) {
        Recordset rs = Query(c.consulta);
        encolarRegistros(rs, c.tabla);
    }
    return "";
}

// The local supplies go until the server's catalogue arrives and is applied.
std::string DAO_Conexion::setSolicitudInusmosProductosRzs() {
    comando("delete from insumos");
    for (const auto& c : kCatalogo) setSolicitudIPR(c.tabla, "A", kServidorCentral);
    Recordset rs = Query(
        "SELECT * FROM COMUNICACIONES WHERE DESTINO = '000000000000000' "
        "AND (tabla = 1 or tabla = 2 or tabla = 3) AND ENVIADO = FALSE");
    return recordsetAJson(rs);  // "null" when there is none
}

std::string DAO_Conexion::getInusmosProductosRzs() {
    Recordset rs = Query(
        "SELECT TOP 50 * FROM COMUNICACIONES WHERE DESTINO = '000000000000000' "
        "AND (tabla = 1 or tabla = 2 or tabla = 3) AND ENVIADO = FALSE");
    return recordsetAJson(rs);
}

long DAO_Conexion::getInusmosProductosRzsNum() {
    return cantidad(
        *this,
        "SELECT count(*) as cantidad FROM COMUNICACIONES WHERE DESTINO = "
        "'000000000000000' AND (tabla = 1 or tabla = 2 or tabla = 3) AND ENVIADO = FALSE");
}

long DAO_Conexion::getInusmosProductosRzsNumAll() {
    return cantidad(*this,
                    "SELECT count(*) as cantidad FROM COMUNICACIONES WHERE DESTINO = "
                    "'000000000000000' AND (tabla = 1 or tabla = 2 or tabla = 3)");
}

bool DAO_Conexion::getSolicitudInusmosProductosRzs() {
    Recordset rs = Query(
        "SELECT * FROM COMUNICACIONES WHERE DESTINO = '000000000000000' "
        "AND (tabla = 1 or tabla = 2 or tabla = 3) AND SERVICIO = 1 AND ENVIADO = TRUE");
    const bool hay = !RsVacio(rs);
    CerrarRs(rs);
    return hay;
}
