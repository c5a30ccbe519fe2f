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
    double repetidos = 0;
    paso([&] {
        Recordset rs = QueryConValores(consultaDuplicado(fila), {Variante(fila.texto(3))});
        for (; !rs.Eof(); rs.MoveNext()) repetidos += rs["ID"].aDouble();
    });
    if (repetidos != 0) return;
    paso([&] { movimientos.AddNew(); });
    std::string codigo;
    paso([&] { codigo = getInsumoPorNombre(fila.texto(3)).Codigo; });
    if (codigo.empty()) return;

    const bool recibo = fila.texto(4) == "Remision";
    auto guardar = [&](const char* columna, const std::function<Variante()>& valor) {
        paso([&] { movimientos.Fields(columna).setValue(valor()); });
    };
    guardar("Codigo", [&] { return Variante(codigo); });
    guardar("Nombre", [&] { return fila.campo(3); });
    guardar("Concepto", [&] { return Variante(recibo ? "Recibo" : "Remision"); });
    guardar("Item", [&] { return Variante(0); });
    guardar("Hora", [&] {
        return fila.campo(6).esFecha() ? fila.campo(6)
                                       : Variante(formatearFecha(Reloj::ahora(), "HH:mm:ss"));
    });
    guardar("Fecha", [&] { return fila.campo(7); });
    guardar("Cantidad",
            [&] { return Variante(std::fabs(fila.campo(8).aDouble()) * (recibo ? 1 : -1)); });
    guardar("Detalle", [&] { return fila.campo(9); });
    guardar("Usuario", [&] { return fila.campo(10); });
    guardar("Control", [&] { return fila.campo(11); });
    guardar("Costo", [&] { return fila.campo(12); });
    guardar("unidad", [&] { return fila.campo(13); });
    guardar("Antecedente", [&] { return fila.campo(14); });
    guardar("Confirmado", [&] { return Variante(false); });
    guardar("idTercero", [&] { return fila.campo(16); });
    guardar("SyA", [&] { return Variante(fila.origen()); });
    guardar("NumeroRR", [&] { return fila.campo(18); });
    paso([&] { movimientos.Update(); });

    // A movement without a cost or without a quantity leaves the supply's cost as it was.
    paso([&] {
        const Variante& costo = movimientos["Costo"];
        const Variante& cantidad = movimientos["Cantidad"];
        if (costo.esNull() || cantidad.esNull() || cantidad.aDouble() == 0) return;
        setCostoUEPS(costo.aDouble() / cantidad.aDouble(), movimientos["Codigo"].texto());
    });
}
