#include "db/dao_conexion.h"

namespace {

// Loads a field that may be Null: the system's own defaults instead of a failed conversion, so
// that one incomplete third party cannot stop the orders and payments that name it.
std::string texto(Recordset& rs, const char* campo) {
    return rs[campo].textoONulo();
}
std::string textoODefecto(Recordset& rs, const char* campo) {
    return rs[campo].esNull() ? "No Definido" : rs[campo].texto();
}
bool marca(Recordset& rs, const char* campo) {
    return !rs[campo].esNull() && rs[campo].aBooleano();
}
double fecha(Recordset& rs, const char* campo) {
    const Variante& v = rs[campo];
    return v.esFecha() || v.esNumerico() ? v.aFecha() : 0;
}

tipoSucursal sucursalDe(Recordset& rs) {
    tipoSucursal s;
    s.idTercero = rs["idTercero"].esNull() ? 0 : rs["idTercero"].aLargo();
    s.tercero = texto(rs, "tercero");
    s.idSyA = texto(rs, "idSyA");
    s.Nombre = texto(rs, "Nombre");
    s.Direccion = texto(rs, "Direccion");
    s.Telefono = texto(rs, "Telefono");
    s.NombreMunicipio = texto(rs, "NombreMunicipio");
    s.NombreDpto = texto(rs, "NombreDpto");
    s.Codigo = texto(rs, "Codigo");
    return s;
}

void llenarTercero(tipoTercero& t, Recordset& rs) {
    t.IdDocumento = texto(rs, "IdDocumento");
    t.Nombre = texto(rs, "Nombre");
    t.representante = texto(rs, "representante");
    t.TipoDocumento = texto(rs, "TipoDocumento");
    t.Persona = texto(rs, "Persona");
    t.GranContribuyente = marca(rs, "GranContribuyente");
    t.Autorretenedor = marca(rs, "Autorretenedor");
    t.regimen = texto(rs, "regimen");
    t.Direccion = textoODefecto(rs, "Direccion");
    t.Ciudad = texto(rs, "Ciudad");
    t.Telefono1 = textoODefecto(rs, "Telefono1");
    t.Telefono2 = textoODefecto(rs, "Telefono2");
    t.Mail = texto(rs, "Mail");
    t.Sangre = rs["Sangre"].esNumerico() ? rs["Sangre"].aDouble() : 0;
    t.Comentarios = texto(rs, "Comentarios");
    t.FNacimiento = fecha(rs, "FNacimiento");
    t.FIngreso = fecha(rs, "FIngreso");
    t.FRetiro = fecha(rs, "FRetiro");
    t.SyA = marca(rs, "SyA");
    t.idCliente = texto(rs, "idCliente");
    t.Proveedor = marca(rs, "Proveedor");
    t.cliente = marca(rs, "cliente");
    t.empleado = marca(rs, "empleado");
    t.Socio = marca(rs, "Socio");
    t.Otro = marca(rs, "Otro");
}

}  // namespace

tipoTercero DAO_Conexion::getTercero(long idTercero) {
    tipoTercero t;
    Recordset rs = Query("SELECT * FROM TERCEROS WHERE IDTERCERO = " + std::to_string(idTercero));
    if (RsVacio(rs)) {
        t.sucursales.resize(1);
        return t;
    }
    t.IdTercero = idTercero;
    llenarTercero(t, rs);
    if (t.SyA) {
        Recordset ramas = Query(
            "SELECT * FROM SUCYAGEN AS S INNER JOIN PSYAG AS PA ON LEFT(S.IDSYA,5) = PA.CODIGO "
            "WHERE TERCERO = '" +
            ValidarSql(Variante(t.IdDocumento)) + "' ");
        for (; !ramas.Eof(); ramas.MoveNext()) t.sucursales.push_back(sucursalDe(ramas));
    }
    if (t.sucursales.empty()) t.sucursales.resize(1);
    CerrarRs(rs);
    return t;
}

tipoTercero DAO_Conexion::primerTercero(std::string_view sql,
                                        const std::vector<Variante>& parametros) {
    Recordset rs = Query(sql, parametros);
    if (RsVacio(rs)) {
        tipoTercero vacio;
        vacio.sucursales.resize(1);
        return vacio;
    }
    const long id = rs["IDTERCERO"].aLargo();
    CerrarRs(rs);
    return getTercero(id);
}

tipoTercero DAO_Conexion::getTerceroPorTelefono(const std::string& telefono) {
    return primerTercero("SELECT IDTERCERO FROM TERCEROS WHERE TELEFONO1 = '" +
                         ValidarSql(Variante(telefono)) + "'");
}

tipoTercero DAO_Conexion::getTerceroPorDocumento(const std::string& documento) {
    return primerTercero("SELECT IDTERCERO FROM TERCEROS WHERE IDDOCUMENTO = ?",
                         {Variante(documento)});
}

tipoTercero DAO_Conexion::getTerceroEmpresa() {
    const std::string documento = getVariableEntorno("Numero Identificacion");
    return primerTercero("SELECT IDTERCERO FROM TERCEROS WHERE IDDOCUMENTO = '" +
                         ValidarSql(Variante(documento)) + "'");
}
