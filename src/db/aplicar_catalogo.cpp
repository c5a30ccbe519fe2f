#include "ado/texto_jet.h"
#include "comun/fechas.h"
#include "comun/texto.h"
#include "db/aplicadores.h"
#include "db/dao_conexion.h"
#include "db/fila_cola.h"
#include "db/pasada_aplicacion.h"
#include "db/si_no.h"

namespace {

std::string recortado(const std::string& t) {
    return std::string(recortar(t));
}

// The catalogue queues a Null as an empty text, and earlier nodes a Yes/No too: a received
// product reads an empty price as 0 and an empty Bloquear as False, instead of failing the whole
// product. Bloquear is read as nodes write it ("Verdadero", "Falso", ...); any other text that
// is not a number (or a truth value) still raises.
Variante precio(const Variante& v) {
    return v.esTexto() && v.textoCrudo().empty() ? Variante(0.0) : Variante(v.aDouble());
}
Variante bloqueado(const Variante& v) {
    if (const std::optional<bool> si = leerSiNo(v)) return Variante(*si);
    return v.esTexto() && v.textoCrudo().empty() ? Variante(false) : Variante(v.aBooleano());
}

}  // namespace

// Code 1: a supply, deleted by code, or updated or inserted, with its PREPARACIONES row.
void aplicarInsumo(PasadaAplicacion& pasada, const FilaCola& fila, Recordset&) {
    DAO_Conexion& dao = pasada.dao();
    const std::string codigo = fila.texto(1), nombre = fila.texto(2);
    if (codigo.empty() || nombre.empty()) return;
    if (fila.funcion() == "E") {
        pasada.paso([&] {
            dao.comandoConValores("delete from insumos where Codigo = ?", {Variante(codigo)});
        });
        return;
    }
    if (fila.funcion() != "A") return;
    if (pasada.paso([&] { return dao.existeInsumo(codigo, ""); }).value_or(false)) {
        pasada.paso([&] {
            dao.comandoConValores(
                "UPDATE insumos SET `Nombre` = ?, `Inventario` = ?, `Categoria` = ?, `Medida` = ? "
                "WHERE Codigo = ?",
                {Variante(nombre), Variante(fila.campo(3).aEntero()), Variante(fila.texto(5)),
                 Variante(fila.texto(9)), Variante(codigo)});
        });
    } else {
        pasada.paso([&] {
            dao.comandoConValores(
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
    pasada.paso([&] { dao.setPreparacion(codigo); });
}

bool productoConAviso(const FilaCola& fila) {
    return fila.servicio() != 1 && fila.tabla() == 2 && fila.funcion() == "A" &&
           !recortar(fila.texto(2)).empty();
}

// Code 2: a product, deleted by name, updated, or inserted with the supply that stands for the
// finished product in the inventory.
void aplicarProducto(PasadaAplicacion& pasada, const FilaCola& fila, Recordset&) {
    DAO_Conexion& dao = pasada.dao();
    const std::string codigo = fila.texto(1), nombre = fila.texto(2);
    if (fila.funcion() == "E" && !recortar(codigo).empty()) {
        pasada.paso([&] {
            dao.comandoConValores("DELETE FROM PRODUCTOS WHERE NombreProducto = ?",
                                  {Variante(nombre)});
        });
        return;
    }
    if (fila.funcion() != "A" || recortar(nombre).empty()) return;
    if (pasada.paso([&] { return dao.existeProducto(codigo, nombre); }).value_or(false)) {
        pasada.paso([&] {
            dao.comandoConValores(
                "UPDATE PRODUCTOS SET NombreProducto = ?, Categoria = ?, Negocio = ?, Impx = ?, "
                "PrecioUnidad = ? "
                "WHERE CodigoAB = ? ",
                {Variante(nombre), Variante(fila.texto(3)), Variante(fila.texto(4)),
                 Variante(fila.campo(7).aEntero()), Variante(fila.campo(9).aDouble()),
                 Variante(codigo)});
        });
        return;
    }
    if (!pasada.paso([&] { return dao.existeInsumo(codigo, nombre); }).value_or(false)) {
        pasada.paso([&] {
            dao.comandoConValores(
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
        pasada.paso([&] { return dao.getInsumoPorNombre(nombre).Codigo; }).value_or("");
    pasada.paso([&] {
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
        dao.comandoConValores(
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
void aplicarReceta(PasadaAplicacion& pasada, const FilaCola& fila, Recordset& recetas) {
    DAO_Conexion& dao = pasada.dao();
    for (int k = 2; k <= 7; ++k) {
        if (fila.texto(k).empty()) {
            copiaPosicional(pasada, fila, recetas);
            return;
        }
    }
    const std::string producto = fila.texto(4), insumo = fila.texto(5);
    if (fila.funcion() == "E") {
        pasada.paso([&] {
            dao.comando("DELETE FROM RZS WHERE PRODUCTO = '" + DAO_Conexion::ValidarSql(producto) +
                        "' AND TIPO like '" +
                        DAO_Conexion::ValidarSql(izquierda(fila.texto(8), 4)) + "%'");
        });
        return;
    }
    const std::string codigoProducto =
        pasada.paso([&] { return dao.getInsumoPorNombre(producto).Codigo; }).value_or("");
    pasada.paso([&] { dao.setPreparacion(codigoProducto); });
    if (!pasada.paso([&] { return dao.existeInsumo("", producto) && dao.existeInsumo("", insumo); })
             .value_or(false))
        return;
    pasada.paso([&] { recetas.AddNew(); });
    pasada.guardarCampo(recetas, "Consecutivo", Variante(0));
    pasada.guardarCampo(recetas, "IdProducto", Variante(codigoProducto));
    pasada.guardarCampo(recetas, "IdInsumo",
                        [&] { return Variante(dao.getInsumoPorNombre(insumo).Codigo); });
    pasada.guardarCampo(recetas, "Producto", Variante(recortado(producto)));
    pasada.guardarCampo(recetas, "Insumo", Variante(recortado(insumo)));
    pasada.guardarCampo(recetas, "Cantidad", fila.campo(6));
    pasada.guardarCampo(recetas, "medida", fila.campo(7));
    pasada.guardarCampo(recetas, "Tipo", fila.campo(8));
    pasada.guardarCampo(recetas, "NombreGrupo", Variante(recortado(fila.texto(10))));
    const Variante& medidor = fila.campo(11);
    pasada.guardarCampo(
        recetas, "Medidor",
        medidor.esTexto() && medidor.textoCrudo().empty() ? Variante("UNIDAD") : medidor);
    if (!fila.texto(12).empty()) pasada.guardarCampo(recetas, "Bmedidor", fila.campo(12));
    pasada.paso([&] { recetas.Update(); });
}
