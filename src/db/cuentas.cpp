#include <array>
#include <string>

#include "comun/error_numerado.h"
#include "comun/fechas.h"
#include "comun/numeros.h"
#include "comun/regional.h"
#include "comun/reloj.h"
#include "db/dao_conexion.h"

namespace {

constexpr int kPrimeraMesaDomicilio = 2001;
constexpr int kUltimaMesaDomicilio = 3000;

// The highest delivery table (2001 to 2999) of the sales lines.
const char* const kUltimaMesaDeVentas =
    "Select max(cint(IIF(ISNUMERIC(IDMESA),IDMESA,0))) as mesa from Comandas where Concepto = "
    "'Ventas' AND cint(IIF(ISNUMERIC(IDMESA),IDMESA,0)) > 2000 AND "
    "cint(IIF(ISNUMERIC(IDMESA),IDMESA,0)) < 3000 ";

std::string texto(const std::string& valor) {
    return DAO_Conexion::ValidarSql(Variante(valor));
}

std::string decimal(double valor) {
    return Variante(valor).texto();
}

// A number spliced bare into a statement: always with a point, since a regional comma would
// split it into two values.
std::string numeroSql(double valor) {
    std::string t = escribirNumero(valor);
    for (char& c : t)
        if (c == Regional::separadorDecimal()) c = '.';
    return t;
}

std::string enteroPar(double valor) {
    return Variante(redondearPar(valor)).texto();
}

// The statement that stores an order line; every text between apostrophes is escaped.
std::string insercionDeLinea(const clsComandas& c, const std::string& mesa, const std::string& hora,
                             long idTercero, int personas) {
    return "INSERT INTO comandas(CodigoAB,idmesa,nombreproducto,cantidad,fecha,mesero,nick,estado,"
           "concepto,ok, despcoc,desp,tdc,tdm,negocio,tin,idproducto,hora, valor,detalle, imprCoc, "
           "ImprM, BImp, Impx, ImpVr, idFactura, Tercero, Detalle2) Values ('" +
           texto(c.CodigoAB) + "', '" + texto(mesa) + "', '" + texto(c.NombreProducto) + "', '" +
           decimal(c.Cantidad) + "', '" + Variante::fecha(c.Fecha).texto() + "', '" +
           texto(c.Mesero) + "', '" + texto(c.nick) +
           "','Pendiente','Ventas','0','Y','X','0','0','" + texto(c.Negocio) + "','O','" +
           std::to_string(c.IdProducto) + "','" + hora + "'," + numeroSql(c.valor) + ", '" +
           texto(c.Detalle) + "',' ','C', '" + enteroPar(c.BImp) + "', '" +
           (c.ImpX.empty() ? " " : texto(c.ImpX)) + "', '" + enteroPar(c.ImpVr) + "', '0', '" +
           std::to_string(idTercero) + "', '" + std::to_string(personas) + "')";
}

// The table a pending line stands on, when its IdMesa reads as a delivery table.
std::optional<int> mesaDomicilioDe(const Variante& idMesa) {
    if (idMesa.esNull() || !idMesa.esNumerico()) return std::nullopt;
    const double mesa = redondearPar(idMesa.aDouble());
    if (mesa < kPrimeraMesaDomicilio || mesa > kUltimaMesaDomicilio) return std::nullopt;
    return static_cast<int>(mesa);
}

}  // namespace

void DAO_Conexion::setCuenta(const clsComandas& comanda,
                             const std::vector<clsAcompanamientos>& acompanamientos, long idTercero,
                             int personas, const std::string& mesa) {
    const std::string tabla = mesa.empty() ? std::to_string(getMesaDomicilio(idTercero)) : mesa;
    const std::string hora = formatearFecha(Reloj::ahora(), "HH:mm:ss");
    comando(insercionDeLinea(comanda, tabla, hora, idTercero, personas));
    Recordset rs =
        Query("SELECT * FROM COMANDAS WHERE IDCOMANDA = (SELECT MAX(IDCOMANDA) FROM COMANDAS)");
    encolarRegistro(rs, 6, "A", kServidorCentral);
    const long idComanda = rs["IdComanda"].aLargo();
    for (const clsAcompanamientos& a : acompanamientos)
        setAdicional(idComanda, a.CodigoProducto, a.CodigoAcompanamiento, a.Cantidad);
    CerrarRs(rs);
}

void DAO_Conexion::setCuentaMesa(const clsComandas& comanda,
                                 const std::vector<clsAcompanamientos>& acompanamientos,
                                 const std::string& mesa, int personas) {
    setCuenta(comanda, acompanamientos, 0, personas, mesa);
}

// A customer's orders gather on one table while any of its lines is pending; once all are
// settled the customer gets a new table.
int DAO_Conexion::getMesaDomicilio(long idCliente) {
    Recordset rs = Query(
        "SELECT TOP 1 MAX(IDMESA) AS [idMesa] FROM COMANDAS WHERE ESTADO = 'Pendiente' AND "
        "TERCERO = '" +
        std::to_string(idCliente) + "'");
    int mesa = 0;
    if (!RsVacio(rs) && !rs["idMesa"].esNull())
        mesa = rs["idMesa"].esNumerico() ? rs["idMesa"].aEntero() : kPrimeraMesaDomicilio;
    CerrarRs(rs);
    return mesa != 0 ? mesa : nuevaMesaDomicilio();
}

// The next table after the highest one of the sales lines. Table 3000 is given once; after it,
// tables are reused, so that two customers never share a bill.
int DAO_Conexion::nuevaMesaDomicilio() {
    Recordset rs = Query(kUltimaMesaDeVentas);
    int mesa = kPrimeraMesaDomicilio;
    if (!RsVacio(rs)) {
        const Variante& ultima = rs["mesa"];
        const bool numerica = ultima.esNumerico() && !ultima.esNull();
        mesa = (numerica ? ultima.aEntero() : kPrimeraMesaDomicilio) + 1;
    }
    CerrarRs(rs);
    if (mesa == kUltimaMesaDomicilio &&
        !RsVacio(Query("SELECT TOP 1 IDCOMANDA FROM COMANDAS WHERE Concepto = 'Ventas' AND "
                       "cint(IIF(ISNUMERIC(IDMESA),IDMESA,0)) = 3000")))
        return mesaDomicilioLibre();
    return mesa;
}

// The lowest delivery table on which no line is pending.
int DAO_Conexion::mesaDomicilioLibre() {
    std::array<bool, kUltimaMesaDomicilio - kPrimeraMesaDomicilio + 1> ocupadas{};
    Recordset rs = Query("SELECT DISTINCT IDMESA FROM COMANDAS WHERE ESTADO = 'Pendiente'");
    for (; !rs.Eof(); rs.MoveNext())
        if (const auto mesa = mesaDomicilioDe(rs["IDMESA"]))
            ocupadas[static_cast<size_t>(*mesa - kPrimeraMesaDomicilio)] = true;
    CerrarRs(rs);
    for (size_t i = 0; i < ocupadas.size(); ++i)
        if (!ocupadas[i]) return kPrimeraMesaDomicilio + static_cast<int>(i);
    throw ErrorNumerado(kSinMesaDomicilio,
                        "No hay mesa de domicilio libre: las mesas 2001 a 3000 tienen cuentas "
                        "pendientes");
}

// NOMBREPRODUCTO takes the code of the product's own supply, as the point of sale reads it.
void DAO_Conexion::setAdicional(long idComanda, long codigoProducto, long codigoAcompanamiento,
                                double cantidad) {
    const tipoInsumo acompanamiento = getInsumoPorCodigo(codigoAcompanamiento);
    const tipoInsumo producto = getInsumoPorCodigo(codigoProducto);
    comando(
        "INSERT INTO ACOMPANAMIENTOS(IDCOMANDA, NOMBREPRODUCTO, CODPRODUCTO, ACOMPANAMIENTO, "
        "CODINSUMO, CANTIDAD, COSTO) VALUES (" +
        std::to_string(idComanda) + ", '" + texto(producto.Codigo) + "', " +
        std::to_string(codigoProducto) + ", '" + texto(acompanamiento.Nombre) + "', " +
        std::to_string(codigoAcompanamiento) + ", '" + decimal(cantidad) + "' , '" +
        decimal(acompanamiento.Costo) + "')");
    Recordset rs = Query("SELECT TOP 1 * FROM ACOMPANAMIENTOS ORDER BY ID DESC");
    encolarRegistro(rs, 10, "A", kServidorCentral);
    CerrarRs(rs);
}
