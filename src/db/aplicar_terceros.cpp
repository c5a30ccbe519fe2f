#include "ado/texto_jet.h"
#include "ado/tipos_ado.h"
#include "comun/fechas.h"
#include "comun/texto.h"
#include "db/dao_conexion.h"
#include "db/fila_cola.h"

namespace {

// The value a received third party's field takes in a local column, by the column's type.
Variante valorTercero(Campo& columna, const Variante& v) {
    switch (columna.Type()) {
        case adSingle:
        case adNumeric:
        case adInteger:
        case adDouble:
            return v.esNumerico() ? v : Variante(0);
        case adBoolean:
            return Variante(v.esNull() || mayusculasJet(v.texto()) != "FALSO");
        case adDate:
            return v.esFecha() ? v : Variante::fecha(*serialDeFecha({2001, 1, 1}));
        default:
            break;
    }
    if (columna.Name() == "Sangre") return v.esNull() ? v : Variante(izquierda(v.texto(), 5));
    return v.esTexto() && v.textoCrudo().empty() ? Variante("No Definido") : v;
}

}  // namespace

// Code 12: the whole third party, column by column, into a new row or over the row with the same
// document number; the local IdTercero is never taken from the row.
void DAO_Conexion::aplicarTercero(const FilaCola& fila, Recordset& terceros) {
    if (fila.funcion() != "A") return;
    const std::string documento = fila.texto(2);
    const bool existe = paso([&] { return existeTercero(documento); }).value_or(false);
    Recordset existente;
    Recordset& destino = existe ? existente : terceros;
    if (existe)
        existente = QueryUpdate("SELECT * FROM Terceros WHERE IDDOCUMENTO = '" +
                                ValidarSql(documento) + "'");
    else
        paso([&] { terceros.AddNew(); });
    for (int k = 0; k < destino.FieldCount(); ++k) {
        paso([&] {
            Campo columna = destino.Fields(k);
            if (columna.Name() == "IdTercero") return;
            columna.setValue(valorTercero(columna, fila.posicion(k + 7)));
        });
    }
    paso([&] { destino.Update(); });
}

// Code 13: a branch of the business, attached to the business's own third party.
void DAO_Conexion::aplicarSucursal(const FilaCola& fila, Recordset& sucursales) {
    if (fila.funcion() != "A") return;
    const tipoTercero empresa = paso([&] { return getTerceroEmpresa(); }).value_or(tipoTercero{});
    const bool existe =
        paso([&] { return existeSucursal(fila.texto(8), fila.texto(4)); }).value_or(false);
    const Variante idTercero(static_cast<int32_t>(empresa.IdTercero));
    const Variante documento(empresa.IdDocumento);
    if (existe) {
        paso([&] {
            comandoConValores(
                "update sucyagen set Idtercero = ? , Tercero = ?,  Nombre = ? ,  Direccion = ? , "
                "Telefono = ?,  "
                "idCliente = ? where idCliente = '" +
                    ValidarSql(fila.campo(8)) + "' and idSyA = '" + ValidarSql(fila.campo(4)) + "'",
                {idTercero, documento, Variante(fila.texto(5)), Variante(fila.texto(6)),
                 Variante(fila.texto(7)), Variante(fila.texto(8))});
        });
    } else {
        paso([&] {
            comandoConValores(
                "insert into sucyagen (Idtercero, Tercero, IdSyA, Nombre, Direccion, Telefono, "
                "idCliente) "
                "values(?, ?, ?, ?, ?, ?, ?)",
                {idTercero, documento, Variante(fila.texto(4)), Variante(fila.texto(5)),
                 Variante(fila.texto(6)), Variante(fila.texto(7)), Variante(fila.texto(8))});
        });
    }
    paso([&] { sucursales.Update(); });
}

// Code 25: a user of the point of sale, tied to the local third party with its document number.
// A known user keeps its password, its date and its third party.
void DAO_Conexion::aplicarUsuario(const FilaCola& fila, Recordset& usuarios) {
    const Variante idTercero =
        paso([&] {
            Recordset rs = Query("SELECT IDTERCERO FROM TERCEROS WHERE IDDOCUMENTO = '" +
                                 ValidarSql(fila.campo(5)) + "'");
            return RsVacio(rs) ? Variante() : rs["IDTERCERO"];
        }).value_or(Variante());
    if (idTercero.esEmpty() || idTercero.esNull()) return;
    const std::string sql = "SELECT * FROM PW WHERE IDTERCERO = " + idTercero.texto();
    const bool existe = paso([&] { return !RsVacio(Query(sql)); }).value_or(false);

    Recordset existente;
    Recordset& destino = existe ? existente : usuarios;
    if (existe) {
        existente = QueryUpdate(sql);
    } else {
        paso([&] { usuarios.AddNew(); });
        guardarCampo(destino, "idTercero", idTercero);
    }
    guardarCampo(destino, "acceso", fila.campo(7));
    guardarCampo(destino, "Base", fila.campo(11));
    guardarCampo(destino, "labor", fila.campo(8));
    guardarCampo(destino, "lugar", fila.campo(9));
    guardarCampo(destino, "Nick", fila.campo(6));
    guardarCampo(destino, "Nombre", Variante(mayusculasJet(recortar(fila.texto(3)))));
    guardarCampo(destino, "Documento", Variante(std::string(recortar(fila.texto(5)))));
    guardarCampo(destino, "IdEmpleado", fila.campo(2));
    guardarCampo(destino, "Direccion", fila.campo(16));
    guardarCampo(destino, "Telefono", fila.campo(17));
    if (!existe) {
        guardarCampo(destino, "pw", fila.campo(4));
        guardarCampo(destino, "Fecha", fila.campo(10));
    }
    paso([&] { destino.Update(); });
}
