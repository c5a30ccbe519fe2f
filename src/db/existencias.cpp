#include "db/dao_conexion.h"

bool DAO_Conexion::hayFilas(std::string_view sql, const std::vector<Variante>& parametros) {
    Recordset rs = QueryConValores(sql, parametros);
    const bool hay = !RsVacio(rs);
    CerrarRs(rs);
    return hay;
}

bool DAO_Conexion::existeTercero(const std::string& documento) {
    return hayFilas("SELECT * FROM Terceros WHERE IDDOCUMENTO = '" + ValidarSql(documento) + "'");
}

bool DAO_Conexion::existeSucursal(const std::string& idCliente, const std::string& idSyA) {
    return hayFilas("SELECT * FROM SucYAgen WHERE idcliente = ? AND idSyA = ?",
                    {Variante(idCliente), Variante(idSyA)});
}

bool DAO_Conexion::existeInsumo(const std::string& codigo, const std::string& nombre) {
    if (!nombre.empty())
        return hayFilas("SELECT Nombre FROM Insumos WHERE Nombre = ?", {Variante(nombre)});
    return hayFilas("SELECT Nombre FROM Insumos WHERE Codigo = ?", {Variante(codigo)});
}

bool DAO_Conexion::existeProducto(const std::string& codigo, const std::string& nombre) {
    if (!nombre.empty())
        return hayFilas("SELECT NombreProducto FROM ProductoS WHERE nombreProducto = ?",
                        {Variante(nombre)});
    return hayFilas("SELECT NombreProducto FROM ProductoS WHERE CodigoAB = ?", {Variante(codigo)});
}

void DAO_Conexion::setPreparacion(const std::string& codigo) {
    const std::string seguro = ValidarSql(codigo);
    if (!hayFilas("SELECT codigo FROM preparaciones WHERE Codigo = '" + seguro + "'"))
        comando("insert into preparaciones values('" + seguro + "')");
}
