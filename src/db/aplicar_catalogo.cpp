#include "ado/texto_jet.h"
#include "comun/fechas.h"
#include "comun/texto.h"
#include "db/dao_conexion.h"
#include "db/fila_cola.h"

namespace {

std::string recortado(const std::string& t) {
    return std::string(recortar(t));
}

// The catalogue queues a Null or a Yes/No column as an empty text: a received product reads an
// empty price as 0 and an empty Bloquear as False, instead of failing the whole product. Any
// other text that is not a number (or a truth value) still raises.
Variante precio(const Variante& v) {
    return v.esTexto() && v.textoCrudo().empty() ? Variante(0.0) : Variante(v.aDouble());
}
Variante bloqueado(const Variante& v) {
    return v.esTexto() && v.textoCrudo().empty() ? Variante(false) : Variante(v.aBooleano());
}

}  // namespace

// Code 1: a supply, deleted by code, or updated or inserted, with its PREPARACIONES row.
void DAO_Conexion::aplicarInsumo(const FilaCola& fila, Recordset&) {
    const std::string codigo = fila.texto(1), nombre = fila.texto(2);
    if (codigo.empty() || nombre.empty()) return;
    if (fila.funcion() == "E") {
        paso(
            [&] { comandoConValores("delete from insumos where Codigo = ?", {Variante(codigo)}); });
        return;
    }
    if (fila.funcion() != "A") return;
    if (paso([&] { return existeInsumo(codigo, ""); }).value_or(false)) {
        paso([&] {
            comandoConValores(
                "UPDATE insumos SET `Nombre` = ?, `Inventario` = ?, `Categoria` = ?, `Medida` = ? "
                "WHERE Codigo = ?",
                {Variante(nombre), Variante(fila.campo(3).aEntero()), Variante(fila.texto(5)),
                 Variante(fila.texto(9)), Variante(codigo)});
        });
    } else {
        paso([&] {
            comandoConValores(
                "INSERT INTO insumos (`Codigo`, `Nombre`, `Inventario`, `tipo`, `Categoria`, "
                "`LProduccion`, "
                "`Empaque`, `Padre`, `Medida`, `Cantidad`, `Stock`, `StockMx`, `Standar`, `Costo`, "
                "`Proveedor1`, "
                "`Proveedor2`, `Proveedor3`, `UInvF`, `UInvC`, `CantKal`, `EsProducto`, "
                "`CostoEstimado`) "
                "VALUES(?, ?, ?, 'PEPS', ?, 'Ninguno', 'Ninguno', ?, ?, '1', '0', '0', '0', '0', "
                "'', '', '', "
                "'01/01/2001', '0', '0', '0', '0')",
                {Variante(codigo), Variante(nombre), Variante(fila.texto(3)),
                 Variante(fila.texto(5)), Variante(codigo), Variante(fila.texto(9))});
        });
    }
    paso([&] { setPreparacion(codigo); });
}

// Shown once per row: a row that fails and is tried again by later passes does not show it again.
bool DAO_Conexion::filaConAviso(const FilaCola& fila) const {
    return fila.servicio() != 1 && fila.tabla() == 2 && fila.funcion() == "A" &&
           !recortar(fila.texto(2)).empty() && !filasAvisadas_.contains(fila.id());
}

void DAO_Conexion::avisarAntesDeAplicar(const FilaCola& fila) {
    filasAvisadas_.insert(fila.id());
    interfaz_.mensaje(fila.texto(2));
}

// Code 2: a product, deleted by name, updated, or inserted with the supply that stands for the
// finished product in the inventory.
void DAO_Conexion::aplicarProducto(const FilaCola& fila, Recordset&) {
    const std::string codigo = fila.texto(1), nombre = fila.texto(2);
    if (fila.funcion() == "E" && !recortar(codigo).empty()) {
        paso([&] {
            comandoConValores("DELETE FROM PRODUCTOS WHERE NombreProducto = ?", {Variante(nombre)});
        });
        return;
    }
    if (fila.funcion() != "A" || recortar(nombre).empty()) return;
    if (paso([&] { return existeProducto(codigo, nombre); }).value_or(false)) {
        paso([&] {
            comandoConValores(
                "UPDATE PRODUCTOS SET NombreProducto = ?, Categoria = ?, Negocio = ?, Impx = ?, "
                "PrecioUnidad = ? "
                "WHERE CodigoAB = ? ",
                {Variante(nombre), Variante(fila.texto(3)), Variante(fila.texto(4)),
                 Variante(fila.campo(7).aEntero()), Variante(fila.campo(9).aDouble()),
                 Variante(codigo)});
        });
        return;
    }
    if (!paso([&] { return existeInsumo(codigo, nombre); }).value_or(false)) {
        paso([&] {
            comandoConValores(
                "INSERT INTO Insumos (Codigo, nombre, Tipo, Inventario, medida, Costo, UInvF, "
                "UInvC, Empaque, "
                "Standar, Categoria, Padre, lProduccion, CostoEstimado) VALUES (?, ?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, ?, "
                "?, ?)",
                {Variante(codigo), Variante(recortado(mayusculasJet(izquierda(nombre, 50)))),
                 Variante("PEPS"), Variante(int16_t{0}), Variante("Unidad"), Variante(0.0),
                 Variante::fecha(*serialDeFecha({2001, 1, 1})), Variante(0.0), Variante("Ninguno"),
                 Variante("Standar de Calidad"), Variante("Producto Terminado"), Variante(codigo),
                 Variante("Ninguno"), Variante(0.0)});
        });
    }
    const std::string codigoInsumo =
        paso([&] { return getInsumoPorNombre(nombre).Codigo; }).value_or("");
    paso([&] {
        const std::string negocio = recortar(fila.texto(4)).empty() ? "PRODUCCION" : fila.texto(4);
        std::vector<Variante> valores{Variante(codigoInsumo),
                                      Variante(recortado(nombre)),
                                      Variante(recortado(fila.texto(3))),
                                      Variante(recortado(negocio)),
                                      precio(fila.campo(9)),
                                      Variante(fila.texto(7)),
                                      Variante(int16_t{0}),
                                      bloqueado(fila.campo(12))};
        for (int k = 13; k <= 19; ++k) valores.push_back(precio(fila.campo(k)));
        valores.push_back(Variante(fila.campo(20).esNumerico() ? fila.campo(20).aDouble() : 0.0));
        valores.push_back(precio(fila.campo(21)));
        comandoConValores(
            "insert into productos (CodigoAB, NombreProducto, Categoria, Negocio, PrecioUnidad, "
            "impx, impvr, "
            "Bloquear, Precio1, Precio2, Precio3, Precio4, Precio5, Precio6, Precio7, Precio8, "
            "Precio9 ) "
            "values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            valores);
    });
}

// Code 3: a recipe line (how much of a supply goes into a product), matched by names. Without
// its required fields the row is a plain positional copy into Rzs.
void DAO_Conexion::aplicarReceta(const FilaCola& fila, Recordset& recetas) {
    for (int k = 2; k <= 7; ++k) {
        if (fila.texto(k).empty()) {
            copiaPosicional(fila, recetas);
            return;
        }
    }
    const std::string producto = fila.texto(4), insumo = fila.texto(5);
    if (fila.funcion() == "E") {
        paso([&] {
            comando("DELETE FROM RZS WHERE PRODUCTO = '" + ValidarSql(producto) +
                    "' AND TIPO like '" + ValidarSql(izquierda(fila.texto(8), 4)) + "%'");
        });
        return;
    }
    const std::string codigoProducto =
        paso([&] { return getInsumoPorNombre(producto).Codigo; }).value_or("");
    paso([&] { setPreparacion(codigoProducto); });
    if (!paso([&] {
             return existeInsumo("", producto) && existeInsumo("", insumo);
         }).value_or(false))
        return;
    paso([&] { recetas.AddNew(); });
    guardarCampo(recetas, "Consecutivo", Variante(0));
    guardarCampo(recetas, "IdProducto", Variante(codigoProducto));
    guardarCampo(recetas, "IdInsumo", [&] { return Variante(getInsumoPorNombre(insumo).Codigo); });
    guardarCampo(recetas, "Producto", Variante(recortado(producto)));
    guardarCampo(recetas, "Insumo", Variante(recortado(insumo)));
    guardarCampo(recetas, "Cantidad", fila.campo(6));
    guardarCampo(recetas, "medida", fila.campo(7));
    guardarCampo(recetas, "Tipo", fila.campo(8));
    guardarCampo(recetas, "NombreGrupo", Variante(recortado(fila.texto(10))));
    const Variante& medidor = fila.campo(11);
    guardarCampo(recetas, "Medidor",
                 medidor.esTexto() && medidor.textoCrudo().empty() ? Variante("UNIDAD") : medidor);
    if (!fila.texto(12).empty()) guardarCampo(recetas, "Bmedidor", fila.campo(12));
    paso([&] { recetas.Update(); });
}
