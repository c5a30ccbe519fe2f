#include "db/situacion.h"

#include "db/consultas_cola.h"
#include "db/dao_conexion.h"

namespace {

// The received rows still to apply, less those set aside; for the node bound to its parameter.
std::string cuentaPorAplicar() {
    return "SELECT COUNT(*) FROM COMUNICACIONES WHERE " +
           std::string(consultas_cola::kCondicionPorAplicar) +
           " AND ID NOT IN (SELECT IdCola FROM ERRORES_SINCRONIZADOR WHERE Estado = 'apartada' "
           "AND Etapa = 'aplicacion' AND IdCola IS NOT NULL)";
}

}  // namespace

ConteosNodo DAO_Conexion::getConteos(bool conSalida) {
    const std::string nodo = getSyASys();
    const std::string porEnviar =
        conSalida ? "(SELECT COUNT(*) " + consultas_cola::pendientesDeEnvio(ValidarSql(nodo)) + ")"
                  : std::string("0");
    Recordset rs = QueryConValores(
        "SELECT " + porEnviar + " AS E, (" + cuentaPorAplicar() +
            ") AS A, (SELECT COUNT(*) FROM ERRORES_SINCRONIZADOR WHERE Estado = 'apartada') AS P",
        {Variante(nodo)});
    return {rs["E"].aLargo(), rs["A"].aLargo(), rs["P"].aLargo()};
}

SituacionNodo DAO_Conexion::getSituacion(bool conOmitidos) {
    SituacionNodo s;
    s.nodo = getSyASys();
    s.base = conexion_.ruta();
    const std::string pendientes = consultas_cola::pendientesDeEnvio(ValidarSql(s.nodo));
    Recordset destinos =
        Query("SELECT Destino, COUNT(*) AS N " + pendientes + "GROUP BY Destino ORDER BY Destino");
    for (; !destinos.Eof(); destinos.MoveNext()) {
        const long n = destinos["N"].aLargo();
        s.porDestino.emplace_back(destinos["Destino"].textoONulo(), n);
        s.salidaPendientes += n;
    }
    s.estado = leerEstadoSincronizacion(conexion_);
    if (s.salidaPendientes > 0) {
        const Variante masAntigua = Query("SELECT MIN(ID) AS M " + pendientes)["M"];
        if (!masAntigua.esNull()) s.masAntiguaId = masAntigua.aLargo();
        if (s.masAntiguaId && s.masAntiguaId == s.estado.salidaId)
            s.masAntigua = s.estado.salidaVista;
    }
    s.entradaPendientes =
        QueryConValores(cuentaPorAplicar(), {Variante(s.nodo)}).Fields(0).Value().aLargo();
    s.apartadas = errores_.entradas("apartada");
    if (s.estado.pasadaDetenida) s.detenida = pasadaDetenida(*s.estado.pasadaDetenida);
    if (conOmitidos) s.omitidos = errores_.entradas("omitido");
    return s;
}

// The row that stops the passes is the one whose failure was counted last.
PasadaDetenida DAO_Conexion::pasadaDetenida(double desde) {
    PasadaDetenida d;
    d.desde = desde;
    d.intentosPermitidos = intentosPermitidos();
    d.apartadaDesde = desde + minutosPermitidos() / (24 * 60);
    for (EntradaError& e : errores_.entradas("fallando"))
        if (e.etapa == EtapaError::aplicacion && (!d.fila || e.ultima >= d.fila->ultima))
            d.fila = std::move(e);
    return d;
}
