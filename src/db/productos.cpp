#include "comun/fechas.h"
#include "comun/reloj.h"
#include "comun/texto.h"
#include "db/dao_conexion.h"

namespace {

double numeroO(const Variante& v, double siNo) {
    return v.esNumerico() && !v.esEmpty() ? v.aDouble() : siNo;
}

// Columns the point-of-sale application may leave empty load as empty, zero or False, so that
// one incomplete product or supply cannot stop the rows that name it.
tipoProducto productoDe(Recordset& rs, bool regimenComun) {
    tipoProducto p;
    p.NombreProducto = rs["NombreProducto"].textoONulo();
    p.Negocio = rs["Negocio"].textoONulo();
    p.Categoria = rs["Categoria"].textoONulo();
    // CLng: halves to even, and a code that is not a number is an error, not "not found".
    p.CodigoAB = rs["CodigoAB"].esNull() ? 0 : rs["CodigoAB"].aLargo();
    p.PrecioUnidad = numeroO(rs["PrecioUnidad"], 0);
    if (!regimenComun) {
        p.ImpX = rs["ImpX"].esNull() ? 1 : rs["ImpX"].aEntero();
        return p;
    }
    p.ImpX = rs["ImpX"].esNull() ? 0 : rs["ImpX"].aEntero();
    p.CodigoBarras = rs["CodigoBarras"].textoONulo();
    p.descripcion = rs["descripcion"].textoONulo();
    const double vr = numeroO(rs["Vr"], 0);
    p.ImpVr = vr > 0 ? p.PrecioUnidad * vr / (vr + 100) : numeroO(rs["ImpVr"], 0);
    return p;
}

tipoInsumo insumoDe(Recordset& rs) {
    tipoInsumo i;
    const Variante& codigo = rs["Codigo"];
    i.Codigo = codigo.esNumerico() && !codigo.esNull() ? Variante(codigo.aLargo()).texto()
                                                       : codigo.textoONulo();
    i.Nombre = rs["Nombre"].textoONulo();
    i.Inventario = rs["Inventario"].esNull() ? 0 : rs["Inventario"].aEntero();
    i.Tipo = rs["Tipo"].textoONulo();
    i.Categoria = rs["Categoria"].textoONulo();
    i.Padre = rs["Padre"].textoONulo().empty() ? i.Codigo : rs["Padre"].texto();
    i.Medida = rs["Medida"].textoONulo();
    i.Cantidad = numeroO(rs["Cantidad"], 1);
    i.Stock = numeroO(rs["Stock"], 0);
    i.StockMx = numeroO(rs["StockMx"], 0);
    const Variante& uinvf = rs["UInvF"];
    i.UInvF = uinvf.esFecha() ? uinvf.aFecha()
                              : *serialDeFecha({partesDeSerial(Reloj::hoy()).anio, 1, 1});
    i.UInvC = numeroO(rs["UInvC"], 0);
    i.EsProducto = !rs["EsProducto"].esNull() && rs["EsProducto"].aBooleano();
    i.CostoEstimado = numeroO(rs["CostoEstimado"], 0);
    i.Costo = numeroO(rs["Costo"], 0);
    i.Grupo = izquierda(i.Codigo, 4);
    return i;
}

}  // namespace

tipoProducto DAO_Conexion::getProducto(const Variante& codigo) {
    const bool comun = ajustes_.gRegimen == "Comun";
    const std::string sql =
        comun ? "SELECT * FROM PRODUCTOS AS P INNER JOIN XX0100 AS X ON 'Impuesto'&P.IMPX = "
                "X.NOMBRE WHERE CodigoAB = '" +
                    ValidarSql(codigo) + "' "
              : "SELECT * FROM PRODUCTOS WHERE CodigoAB = '" + ValidarSql(codigo) + "' ";
    Recordset rs = Query(sql);
    if (RsVacio(rs)) return tipoProducto{};
    tipoProducto p = productoDe(rs, comun);
    CerrarRs(rs);
    return p;
}

tipoInsumo DAO_Conexion::primerInsumo(std::string_view sql, const Variante& parametro) {
    Recordset rs = QueryConValores(sql, {parametro});
    if (RsVacio(rs)) return tipoInsumo{};
    tipoInsumo i = insumoDe(rs);
    CerrarRs(rs);
    return i;
}

tipoInsumo DAO_Conexion::getInsumoPorCodigo(long codigo) {
    return primerInsumo("SELECT * FROM INSUMOS AS I WHERE i.Codigo = ?",
                        Variante(static_cast<int32_t>(codigo)));
}

tipoInsumo DAO_Conexion::getInsumoPorNombre(const std::string& nombre) {
    return primerInsumo("SELECT * FROM INSUMOS AS I WHERE i.Nombre = ?", Variante(nombre));
}
