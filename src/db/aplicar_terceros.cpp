#include "ado/texto_jet.h"
#include "ado/tipos_ado.h"
#include "comun/fechas.h"
#include "comun/texto.h"
#include "db/aplicadores.h"
#include "db/dao_conexion.h"
#include "db/fila_cola.h"
#include "db/pasada_aplicacion.h"
#include "db/si_no.h"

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
            // Earlier nodes send the empty text for every Yes/No: it stays Yes, as it always was.
            if (const std::optional<bool> si = leerSiNo(v)) return Variante(*si);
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
void aplicarTercero(PasadaAplicacion& pasada, const FilaCola& fila, Recordset& terceros) {
    DAO_Conexion& dao = pasada.dao();
    if (fila.funcion() != "A") return;
    const std::string documento = fila.texto(2);
    const bool existe = pasada.paso([&] { return dao.existeTercero(documento); }).value_or(false);
    Recordset existente;
    Recordset& destino = existe ? existente : terceros;
    if (existe)
        existente = dao.QueryUpdate("SELECT * FROM Terceros WHERE IDDOCUMENTO = '" +
                                    DAO_Conexion::ValidarSql(documento) + "'");
    else
        pasada.paso([&] { terceros.AddNew(); });
    for (int k = 0; k < destino.FieldCount(); ++k) {
        pasada.paso([&] {
            Campo columna = destino.Fields(k);
            if (columna.Name() == "IdTercero") return;
            columna.setValue(valorTercero(columna, fila.posicion(k + 7)));
        });
    }
    pasada.paso([&] { destino.Update(); });
}

// Code 13: a branch of the business, attached to the business's own third party.
void aplicarSucursal(PasadaAplicacion& pasada, const FilaCola& fila, Recordset& sucursales) {
    DAO_Conexion& dao = pasada.dao();
    if (fila.funcion() != "A") return;
    const tipoTercero empresa =
        pasada.paso([&] { return dao.getTerceroEmpresa(); }).value_or(tipoTercero{});
    const bool existe =
        pasada.paso([&] { return dao.existeSucursal(fila.texto(8), fila.texto(4)); })
            .value_or(false);
    const Variante idTercero(static_cast<int32_t>(empresa.IdTercero));
    const Variante documento(empresa.IdDocumento);
    if (existe) {
        pasada.paso([&] {
            dao.comandoConValores(
                "update sucyagen set Idtercero = ? , Tercero = ?,  Nombre = ? ,  Direccion = ? , "
                "Telefono = ?,  "
                "idCliente = ? where idCliente = '" +
                    DAO_Conexion::ValidarSql(fila.campo(8)) + "' and idSyA = '" +
                    DAO_Conexion::ValidarSql(fila.campo(4)) + "'",
                {idTercero, documento, Variante(fila.texto(5)), Variante(fila.texto(6)),
                 Variante(fila.texto(7)), Variante(fila.texto(8))});
        });
    } else {
        pasada.paso([&] {
            dao.comandoConValores(
                "insert into sucyagen (Idtercero, Tercero, IdSyA, Nombre, Direccion, Telefono, "
                "idCliente) "
                "values(?, ?, ?, ?, ?, ?, ?)",
                {idTercero, documento, Variante(fila.texto(4)), Variante(fila.texto(5)),
                 Variante(fila.texto(6)), Variante(fila.texto(7)), Variante(fila.texto(8))});
        });
    }
    pasada.paso([&] { sucursales.Update(); });
}

// Code 25: a user of the point of sale, tied to the local third party with its document number.
// A known user keeps its password, its date and its third party.
void aplicarUsuario(PasadaAplicacion& pasada, const FilaCola& fila, Recordset& usuarios) {
    DAO_Conexion& dao = pasada.dao();
    const Variante idTercero =
        pasada
            .paso([&] {
                Recordset rs = dao.Query("SELECT IDTERCERO FROM TERCEROS WHERE IDDOCUMENTO = '" +
                                         DAO_Conexion::ValidarSql(fila.campo(5)) + "'");
                return DAO_Conexion::RsVacio(rs) ? Variante() : rs["IDTERCERO"];
            })
            .value_or(Variante());
    if (idTercero.esEmpty() || idTercero.esNull()) return;
    const std::string sql = "SELECT * FROM PW WHERE IDTERCERO = " + idTercero.texto();
    const bool existe =
        pasada.paso([&] { return !DAO_Conexion::RsVacio(dao.Query(sql)); }).value_or(false);

    Recordset existente;
    Recordset& destino = existe ? existente : usuarios;
    if (existe) {
        existente = dao.QueryUpdate(sql);
    } else {
        pasada.paso([&] { usuarios.AddNew(); });
        pasada.guardarCampo(destino, "idTercero", idTercero);
    }
    pasada.guardarCampo(destino, "acceso", fila.campo(7));
    pasada.guardarCampo(destino, "Base", fila.campo(11));
    pasada.guardarCampo(destino, "labor", fila.campo(8));
    pasada.guardarCampo(destino, "lugar", fila.campo(9));
    pasada.guardarCampo(destino, "Nick", fila.campo(6));
    pasada.guardarCampo(destino, "Nombre", Variante(mayusculasJet(recortar(fila.texto(3)))));
    pasada.guardarCampo(destino, "Documento", Variante(std::string(recortar(fila.texto(5)))));
    pasada.guardarCampo(destino, "IdEmpleado", fila.campo(2));
    pasada.guardarCampo(destino, "Direccion", fila.campo(16));
    pasada.guardarCampo(destino, "Telefono", fila.campo(17));
    if (!existe) {
        pasada.guardarCampo(destino, "pw", fila.campo(4));
        pasada.guardarCampo(destino, "Fecha", fila.campo(10));
    }
    pasada.paso([&] { destino.Update(); });
}
