#include "ado/texto_jet.h"
#include "comun/reloj.h"
#include "comun/texto.h"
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
    Recordset rs = QueryConValores(sql, parametros);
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

namespace {

std::string oNoDefinido(const std::string& valor, const char* siVacio = "No Definido") {
    return valor.empty() ? siVacio : valor;
}

std::string telefono(const std::string& t) {
    return recortar(t).empty() ? "No Definifo" : std::string(recortar(izquierda(t, 20)));
}

// A new third party from a delivery order; the three defaults "No Definido", "No definido" and
// "No Definifo" are each written as the point of sale has always written them.
void llenarNuevo(Recordset& rs, const tipoTercero& t) {
    auto guardar = [&](const char* columna, const Variante& valor) {
        rs.Fields(columna).setValue(valor);
    };
    if (t.IdTercero > 0) guardar("idTercero", Variante(static_cast<int32_t>(t.IdTercero)));
    guardar("IdDocumento", Variante(mayusculasJet(izquierda(t.IdDocumento, 15))));
    guardar("Nombre", Variante(mayusculasJet(recortar(t.Nombre))));
    const std::string_view representante = recortar(t.representante);
    guardar("representante",
            Variante(representante.empty() ? "No Definido" : mayusculasJet(representante)));
    guardar("TipoDocumento", Variante(oNoDefinido(std::string(recortar(t.TipoDocumento)))));
    guardar("Persona", Variante(oNoDefinido(t.Persona, "No definido")));
    guardar("GranContribuyente", Variante(t.GranContribuyente));
    guardar("Autorretenedor", Variante(t.Autorretenedor));
    guardar("regimen", Variante(oNoDefinido(t.regimen)));
    guardar("Direccion", Variante(mayusculasJet(t.Direccion) + " "));
    guardar("Ciudad", Variante(oNoDefinido(t.Ciudad)));
    guardar("Telefono1", Variante(telefono(t.Telefono1)));
    guardar("Telefono2", Variante(telefono(t.Telefono2)));
    guardar("Mail", Variante(oNoDefinido(t.Mail)));
    guardar("Sangre", Variante(t.Sangre));
    guardar("Comentarios", Variante(oNoDefinido(t.Comentarios)));
    guardar("idCliente", Variante(t.idCliente));
    guardar("FNacimiento", Variante::fecha(t.FNacimiento));
    guardar("FIngreso", Variante::fecha(Reloj::ahora()));
    guardar("FRetiro", Variante::fecha(t.FRetiro));
    guardar("Proveedor", Variante(t.Proveedor));
    guardar("cliente", Variante(t.cliente));
    guardar("empleado", Variante(t.empleado));
    guardar("Socio", Variante(t.Socio));
    guardar("Otro", Variante(t.Otro));
}

}  // namespace

long DAO_Conexion::setTercero(const tipoTercero& t) {
    Recordset conocido = QueryUpdate("select * from Terceros where telefono1 = '" +
                                     ValidarSql(Variante(t.Telefono1)) + "'");
    if (RsVacio(conocido)) {
        Recordset terceros = QueryUpdate("Terceros");
        if (t.Nombre.empty()) return 0;
        terceros.AddNew();
        llenarNuevo(terceros, t);
        terceros.Update();
        Recordset nuevo = Query("SELECT TOP 1 * FROM TERCEROS ORDER BY IDTercero DESC");
        setComunicacionSucursales(nuevo, 12, "A");
        return nuevo["IdTercero"].aLargo();
    }
    if (t.Nombre.empty()) return 0;
    interfaz_.portapapeles(t.Nombre);
    conocido.Fields("Nombre").setValue(Variante(mayusculasJet(recortar(t.Nombre))));
    conocido.Fields("Direccion").setValue(Variante(mayusculasJet(t.Direccion) + " "));
    conocido.Update();
    const long id = conocido["IdTercero"].aLargo();
    Recordset guardado = Query("SELECT * FROM TERCEROS WHERE IDTercero = " + std::to_string(id));
    setComunicacionSucursales(guardado, 12, "A");
    return id;
}
