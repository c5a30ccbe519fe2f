#include <cmath>

#include "comun/fechas.h"
#include "comun/reloj.h"
#include "comun/utilidades.h"
#include "db/dao_conexion.h"
#include "db/fila_cola.h"

namespace {

// The movement's key in both tables: date, document number, sending node and supply name.
std::string consultaDuplicado(const FilaCola& fila) {
    const std::string fecha = fechaAAAAMMDD(fila.campo(7));
    const std::string filtro = "where fecha = #" + fecha + "# AND NUMERORR = '" +
                               DAO_Conexion::ValidarSql(fila.campo(18)) + "' AND SyA = '" +
                               DAO_Conexion::ValidarSql(Variante(fila.origen())) +
                               "' AND NOMBRE = :nombre ";
    return "select COUNT(*) AS ID from movinvHOY " + filtro +
           "UNION select COUNT(*) AS ID from movinv " + filtro;
}

}  // namespace

// Code 16: another branch's inventory movement, stored once in the day's movements as seen from
// this side (its "Remision" is our "Recibo"), then the supply's cost set to its unit cost.
void DAO_Conexion::aplicarMovimiento(const FilaCola& fila, Recordset& movimientos) {
    const double repetidos =
        paso([&] {
            Recordset rs = QueryConValores(consultaDuplicado(fila), {Variante(fila.texto(3))});
            double suma = 0;
            for (; !rs.Eof(); rs.MoveNext()) suma += rs["ID"].aDouble();
            return suma;
        }).value_or(0);
    if (repetidos != 0) return;
    paso([&] { movimientos.AddNew(); });
    const std::string codigo =
        paso([&] { return getInsumoPorNombre(fila.texto(3)).Codigo; }).value_or("");
    if (codigo.empty()) return;

    const bool recibo = fila.texto(4) == "Remision";
    guardarCampo(movimientos, "Codigo", [&] { return Variante(codigo); });
    guardarCampo(movimientos, "Nombre", [&] { return fila.campo(3); });
    guardarCampo(movimientos, "Concepto", [&] { return Variante(recibo ? "Recibo" : "Remision"); });
    guardarCampo(movimientos, "Item", [&] { return Variante(0); });
    guardarCampo(movimientos, "Hora", [&] {
        return fila.campo(6).esFecha() ? fila.campo(6)
                                       : Variante(formatearFecha(Reloj::ahora(), "HH:mm:ss"));
    });
    guardarCampo(movimientos, "Fecha", [&] { return fila.campo(7); });
    guardarCampo(movimientos, "Cantidad",
                 [&] { return Variante(std::fabs(fila.campo(8).aDouble()) * (recibo ? 1 : -1)); });
    guardarCampo(movimientos, "Detalle", [&] { return fila.campo(9); });
    guardarCampo(movimientos, "Usuario", [&] { return fila.campo(10); });
    guardarCampo(movimientos, "Control", [&] { return fila.campo(11); });
    guardarCampo(movimientos, "Costo", [&] { return fila.campo(12); });
    guardarCampo(movimientos, "unidad", [&] { return fila.campo(13); });
    guardarCampo(movimientos, "Antecedente", [&] { return fila.campo(14); });
    guardarCampo(movimientos, "Confirmado", [&] { return Variante(false); });
    guardarCampo(movimientos, "idTercero", [&] { return fila.campo(16); });
    guardarCampo(movimientos, "SyA", [&] { return Variante(fila.origen()); });
    guardarCampo(movimientos, "NumeroRR", [&] { return fila.campo(18); });
    paso([&] { movimientos.Update(); });

    // A movement without a cost or without a quantity leaves the supply's cost as it was.
    paso([&] {
        const Variante& costo = movimientos["Costo"];
        const Variante& cantidad = movimientos["Cantidad"];
        if (costo.esNull() || cantidad.esNull() || cantidad.aDouble() == 0) return;
        setCostoUEPS(costo.aDouble() / cantidad.aDouble(), movimientos["Codigo"].texto());
    });
}
