// The SQLite store's part for the operator's views: when each row arrived, and what the relays saw
// of each node (SEGUIMIENTO, one row per node; RECHAZOS, its latest refusals).
#include <cmath>

#include "ado/recordset.h"
#include "servidor/almacen_sqlite.h"
#include "servidor/figuras_de_nodos.h"

namespace {

// Created by actualizarAVersion2, after the Recibida column it indexes has been added.
const char* const kTablasSeguimiento[] = {
    // The rows still waiting for their node, with what the views read of them, and nothing else:
    // the index grows with the rows in flight, not with those kept for their retention.
    "CREATE INDEX IF NOT EXISTS IX_FILAS_Espera ON FILAS (Destino, Recibida, Entregada) "
    "WHERE Acusada = 0",
    "CREATE TABLE IF NOT EXISTS SEGUIMIENTO (Nodo TEXT PRIMARY KEY, UltimaPeticion DOUBLE, "
    "UltimoGetData DOUBLE, UltimoSetData DOUBLE, EnviadasTotal LONG NOT NULL DEFAULT 0, "
    "EnviadasDia LONG NOT NULL DEFAULT 0, Dia LONG NOT NULL DEFAULT 0, "
    "RechazosTotal LONG NOT NULL DEFAULT 0, UltimoRechazoEn DOUBLE, UltimoRechazo TEXT, "
    "SaludEn DOUBLE, PorEnviar LONG, PorAplicar LONG, Apartadas LONG, ErrorNumero LONG, "
    "ErrorEn DOUBLE, ErrorPaso TEXT, ErrorTexto TEXT)",
    "CREATE TABLE IF NOT EXISTS RECHAZOS (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Nodo TEXT NOT NULL, En DOUBLE NOT NULL, Motivo TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS IX_RECHAZOS_Nodo ON RECHAZOS (Nodo, Id)",
};

Variante largo(long valor) {
    return Variante(static_cast<int32_t>(valor));
}

// A NULL column gives nullopt, which the views show as "never", rather than 0.
std::optional<double> opcional(Recordset& rs, const char* columna) {
    const Variante v = rs[columna];
    if (v.esNull()) return std::nullopt;
    return v.aDouble();
}

// "Columna = MAX(Columna, ?)" for each time seen: a relay that writes late never moves it back.
void anotarTiempos(Conexion& base, const std::string& nodo, const ObservacionNodo& o) {
    // Pointers into o, so no optional is copied; only the times the observation carries are
    // written.
    const std::pair<const char*, const std::optional<double>*> tiempos[] = {
        {"UltimaPeticion", &o.ultimaPeticion},
        {"UltimoGetData", &o.ultimoGetData},
        {"UltimoSetData", &o.ultimoSetData}};
    std::string sets;
    std::vector<Variante> valores;
    // For example, with only ultimoGetData set the statement is "UPDATE SEGUIMIENTO SET
    // UltimoGetData = MAX(COALESCE(UltimoGetData, 0), ?) WHERE Nodo = ?" with values {time, node}.
    // The node is appended last because it binds the WHERE.
    for (const auto& [columna, valor] : tiempos) {
        if (!*valor) continue;
        sets += std::string(sets.empty() ? "" : ", ") + columna + " = MAX(COALESCE(" + columna +
                ", 0), ?)";
        valores.emplace_back(**valor);
    }
    valores.emplace_back(nodo);
    // With no time present, no statement is run.
    if (!sets.empty())
        base.ejecutar("UPDATE SEGUIMIENTO SET " + sets + " WHERE Nodo = ?", valores,
                      UsoParametros::Literal);
}

void anotarEnviadas(Conexion& base, const std::string& nodo, const ObservacionNodo& o) {
    if (o.enviadas == 0) return;
    const Variante dia = largo(o.dia);
    // Example with stored Dia 5 and EnviadasDia 10: an observation for day 5 with 3 gives 13; one
    // for day 6 gives 3 and Dia 6; one for day 4 leaves 10 and Dia 5. The total always grows.
    base.ejecutar(
        "UPDATE SEGUIMIENTO SET EnviadasTotal = EnviadasTotal + ?, EnviadasDia = CASE WHEN Dia = "
        "? THEN EnviadasDia + ? WHEN Dia < ? THEN ? ELSE EnviadasDia END, Dia = MAX(Dia, ?) "
        "WHERE Nodo = ?",
        {largo(o.enviadas), dia, largo(o.enviadasDia), dia, largo(o.enviadasDia), dia,
         Variante(nodo)},
        UsoParametros::Literal);
}

void anotarSalud(Conexion& base, const std::string& nodo, const SaludNodo& s) {
    const std::optional<ErrorReportado>& e = s.salud.error;
    // Written only if this report was received no earlier than the stored one. When no error is
    // reported, the four error columns become NULL, which clears an earlier error.
    base.ejecutar(
        "UPDATE SEGUIMIENTO SET SaludEn = ?, PorEnviar = ?, PorAplicar = ?, Apartadas = ?, "
        "ErrorNumero = ?, ErrorEn = ?, ErrorPaso = ?, ErrorTexto = ? "
        "WHERE Nodo = ? AND COALESCE(SaludEn, 0) <= ?",
        {Variante(s.recibida), largo(s.salud.porEnviar), largo(s.salud.porAplicar),
         largo(s.salud.apartadas), e ? largo(e->numero) : Variante::nulo(),
         e ? Variante(static_cast<double>(e->tiempo)) : Variante::nulo(),
         e ? Variante(e->paso) : Variante::nulo(), e ? Variante(e->texto) : Variante::nulo(),
         Variante(nodo), Variante(s.recibida)},
        UsoParametros::Literal);
}

void anotarRechazos(Conexion& base, const std::string& nodo, const ObservacionNodo& o) {
    if (o.rechazosTotal == 0) return;
    base.ejecutar("UPDATE SEGUIMIENTO SET RechazosTotal = RechazosTotal + ? WHERE Nodo = ?",
                  {largo(o.rechazosTotal), Variante(nodo)}, UsoParametros::Literal);
    // Every refusal is stored; the newest-by-time one sets UltimoRechazo, and only when it is not
    // older than the one already there.
    for (const RechazoNodo& r : o.rechazos)
        base.ejecutar("INSERT INTO RECHAZOS (Nodo, En, Motivo) VALUES (?, ?, ?)",
                      {Variante(nodo), Variante(r.en), Variante(r.motivo)}, UsoParametros::Literal);
    const RechazoNodo& ultimo = o.rechazos.back();
    base.ejecutar(
        "UPDATE SEGUIMIENTO SET UltimoRechazoEn = ?, UltimoRechazo = ? "
        "WHERE Nodo = ? AND COALESCE(UltimoRechazoEn, 0) <= ?",
        {Variante(ultimo.en), Variante(ultimo.motivo), Variante(nodo), Variante(ultimo.en)},
        UsoParametros::Literal);
    // Keeps the kRechazosGuardados highest Ids of this node and deletes the rest, so RECHAZOS
    // stays bounded per node.
    base.ejecutar("DELETE FROM RECHAZOS WHERE Nodo = ? AND Id NOT IN (SELECT TOP " +
                      std::to_string(kRechazosGuardados) +
                      " Id FROM RECHAZOS WHERE Nodo = ? ORDER BY Id DESC)",
                  {Variante(nodo), Variante(nodo)}, UsoParametros::Literal);
}

void leerSeguimiento(Recordset& rs, FigurasNodo& f, long hoy) {
    f.ultimaPeticion = opcional(rs, "UltimaPeticion");
    f.ultimoGetData = opcional(rs, "UltimoGetData");
    f.ultimoSetData = opcional(rs, "UltimoSetData");
    f.enviadasTotal = rs["EnviadasTotal"].aLargo();
    // Counts from another day show as 0 today: a node with no sends yet today reads 0, whatever
    // was stored for an earlier day.
    f.enviadasHoy = rs["Dia"].aLargo() == hoy ? rs["EnviadasDia"].aLargo() : 0;
    f.rechazos = rs["RechazosTotal"].aLargo();
    if (const auto en = opcional(rs, "UltimoRechazoEn"))
        f.ultimoRechazo = RechazoNodo{*en, rs["UltimoRechazo"].textoONulo()};
    if (const auto en = opcional(rs, "SaludEn")) {
        SaludNodo s{*en,
                    {rs["PorEnviar"].aLargo(), rs["PorAplicar"].aLargo(), rs["Apartadas"].aLargo(),
                     std::nullopt}};
        // The error is rebuilt only when ErrorEn is not NULL; its time is rounded back to a whole
        // number with llround.
        if (const auto error = opcional(rs, "ErrorEn"))
            s.salud.error =
                ErrorReportado{rs["ErrorNumero"].aLargo(), std::llround(*error),
                               rs["ErrorPaso"].textoONulo(), rs["ErrorTexto"].textoONulo()};
        f.salud = std::move(s);
    }
}

}  // namespace

void AlmacenSqlite::actualizarAVersion2(double ahora) {
    base_.ejecutar("ALTER TABLE FILAS ADD COLUMN Recibida DOUBLE NOT NULL DEFAULT 0");
    // When the rows still waiting arrived is not known: their wait counts from the upgrade.
    base_.ejecutar("UPDATE FILAS SET Recibida = ? WHERE Acusada = 0", {Variante(ahora)});
    for (const char* sql : kTablasSeguimiento) base_.ejecutar(sql);
}

void AlmacenSqlite::anotarSeguimiento(const std::map<std::string, ObservacionNodo>& vistas) {
    // An empty map opens no transaction.
    if (vistas.empty()) return;
    enTransaccion([&] {
        for (const auto& [nodo, o] : vistas) {
            // Makes sure the node's row exists, since every step below only updates it.
            base_.ejecutar("INSERT OR IGNORE INTO SEGUIMIENTO (Nodo) VALUES (?)", {Variante(nodo)},
                           UsoParametros::Literal);
            anotarTiempos(base_, nodo, o);
            anotarEnviadas(base_, nodo, o);
            if (o.salud) anotarSalud(base_, nodo, *o.salud);
            anotarRechazos(base_, nodo, o);
        }
    });
}

std::vector<FigurasNodo> AlmacenSqlite::figurasDeNodos(double ahora) {
    FigurasDeNodos figuras(nodos());
    // Compared with the Dia column, so enviadasHoy counts only today's sends.
    const long hoy = diaLocal(ahora);
    for (Recordset rs = base_.consultar("SELECT * FROM SEGUIMIENTO"); !rs.Eof(); rs.MoveNext())
        leerSeguimiento(rs, figuras.de(rs["Nodo"].textoONulo()), hoy);
    // The waiting rows' own index holds all it reads, in the order it groups by; SQLite would
    // rather pick the retention's index and read each row from the table.
    for (Recordset rs =
             base_.consultar("SELECT Destino, COUNT(*) AS N, MIN(Recibida) AS R, "
                             "SUM(CASE WHEN Entregada > 0 THEN 1 ELSE 0 END) AS E FROM FILAS "
                             "INDEXED BY IX_FILAS_Espera WHERE Acusada = 0 GROUP BY Destino");
         !rs.Eof(); rs.MoveNext()) {
        FigurasNodo& f = figuras.de(rs["Destino"].textoONulo());
        f.pendientes = rs["N"].aLargo();
        f.pendienteMasAntigua = rs["R"].aDouble();
        f.entregadasSinAcuse = rs["E"].aLargo();
    }
    return std::move(figuras).lista();
}

std::vector<RechazoNodo> AlmacenSqlite::rechazosDe(const std::string& nodo) {
    std::vector<RechazoNodo> lista;
    // Newest first, at most kRechazosGuardados, the same number anotarRechazos keeps.
    for (Recordset rs = base_.consultar("SELECT TOP " + std::to_string(kRechazosGuardados) +
                                            " En, Motivo FROM RECHAZOS WHERE Nodo = ? "
                                            "ORDER BY Id DESC",
                                        {Variante(nodo)}, UsoParametros::Literal);
         !rs.Eof(); rs.MoveNext())
        lista.push_back({rs["En"].aDouble(), rs["Motivo"].textoONulo()});
    return lista;
}
