// The PostgreSQL store's part for the operator's views: what the relays saw of each node
// (SEGUIMIENTO, one row per node; RECHAZOS, its latest refusals), written by several relays at
// once. Each write takes the nodes in idSyA order (the map's), so two relays never deadlock.
#include <cmath>

#include "servidor/almacen_postgres.h"
#include "servidor/figuras_de_nodos.h"

namespace {

// A parameter that may be Null: the empty text stands for Null, and the statement reads it
// through NULLIF.
std::string opcionalPg(const std::optional<double>& valor) {
    return valor ? textoPg(*valor) : "";
}

std::optional<double> opcional(const ResultadoPg& r, int fila, int columna) {
    if (r.nulo(fila, columna)) return std::nullopt;
    return decimalPg(r.valor(fila, columna));
}

// Each time only moves forward: a relay that writes late never moves it back.
void anotarTiempos(ConexionPg& base, const std::string& nodo, const ObservacionNodo& o) {
    base.ejecutar(
        "UPDATE SEGUIMIENTO SET "
        "UltimaPeticion = GREATEST(UltimaPeticion, NULLIF($2::TEXT, '')::DOUBLE PRECISION), "
        "UltimoGetData = GREATEST(UltimoGetData, NULLIF($3::TEXT, '')::DOUBLE PRECISION), "
        "UltimoSetData = GREATEST(UltimoSetData, NULLIF($4::TEXT, '')::DOUBLE PRECISION) "
        "WHERE Nodo = $1",
        {nodo, opcionalPg(o.ultimaPeticion), opcionalPg(o.ultimoGetData),
         opcionalPg(o.ultimoSetData)});
}

void anotarEnviadas(ConexionPg& base, const std::string& nodo, const ObservacionNodo& o) {
    if (o.enviadas == 0) return;
    base.ejecutar(
        "UPDATE SEGUIMIENTO SET EnviadasTotal = EnviadasTotal + $2::BIGINT, EnviadasDia = CASE "
        "WHEN Dia = $3::BIGINT THEN EnviadasDia + $4::BIGINT WHEN Dia < $3 THEN $4 ELSE "
        "EnviadasDia END, Dia = GREATEST(Dia, $3) WHERE Nodo = $1",
        {nodo, textoPg(o.enviadas), textoPg(o.dia), textoPg(o.enviadasDia)});
}

void anotarSalud(ConexionPg& base, const std::string& nodo, const SaludNodo& s) {
    const std::optional<ErrorReportado>& e = s.salud.error;
    base.ejecutar(
        "UPDATE SEGUIMIENTO SET SaludEn = $2::DOUBLE PRECISION, PorEnviar = $3::BIGINT, "
        "PorAplicar = $4::BIGINT, Apartadas = $5::BIGINT, "
        "ErrorNumero = CASE WHEN $6::BOOLEAN THEN $7::BIGINT END, "
        "ErrorEn = CASE WHEN $6 THEN $8::DOUBLE PRECISION END, "
        "ErrorPaso = CASE WHEN $6 THEN $9::TEXT END, "
        "ErrorTexto = CASE WHEN $6 THEN $10::TEXT END "
        "WHERE Nodo = $1 AND COALESCE(SaludEn, 0) <= $2",
        {nodo, textoPg(s.recibida), textoPg(s.salud.porEnviar), textoPg(s.salud.porAplicar),
         textoPg(s.salud.apartadas), e ? "true" : "false", textoPg(e ? e->numero : 0L),
         textoPg(e ? static_cast<double>(e->tiempo) : 0.0), e ? e->paso : "", e ? e->texto : ""});
}

void anotarRechazos(ConexionPg& base, const std::string& nodo, const ObservacionNodo& o) {
    if (o.rechazosTotal == 0) return;
    base.ejecutar(
        "UPDATE SEGUIMIENTO SET RechazosTotal = RechazosTotal + $2::BIGINT WHERE Nodo = $1",
        {nodo, textoPg(o.rechazosTotal)});
    for (const RechazoNodo& r : o.rechazos)
        base.ejecutar("INSERT INTO RECHAZOS (Nodo, En, Motivo) VALUES ($1, $2, $3)",
                      {nodo, textoPg(r.en), r.motivo});
    const RechazoNodo& ultimo = o.rechazos.back();
    base.ejecutar(
        "UPDATE SEGUIMIENTO SET UltimoRechazoEn = $2::DOUBLE PRECISION, UltimoRechazo = $3 "
        "WHERE Nodo = $1 AND COALESCE(UltimoRechazoEn, 0) <= $2",
        {nodo, textoPg(ultimo.en), ultimo.motivo});
    base.ejecutar(
        "DELETE FROM RECHAZOS WHERE Nodo = $1 AND Id NOT IN (SELECT Id FROM RECHAZOS WHERE "
        "Nodo = $1 ORDER BY Id DESC LIMIT $2::BIGINT)",
        {nodo, std::to_string(kRechazosGuardados)});
}

constexpr const char* kLeerSeguimiento =
    "SELECT Nodo, UltimaPeticion, UltimoGetData, UltimoSetData, EnviadasTotal, EnviadasDia, Dia, "
    "RechazosTotal, UltimoRechazoEn, UltimoRechazo, SaludEn, PorEnviar, PorAplicar, Apartadas, "
    "ErrorEn, ErrorNumero, ErrorPaso, ErrorTexto FROM SEGUIMIENTO";

void leerSeguimiento(const ResultadoPg& r, int i, FigurasNodo& f, long hoy) {
    f.ultimaPeticion = opcional(r, i, 1);
    f.ultimoGetData = opcional(r, i, 2);
    f.ultimoSetData = opcional(r, i, 3);
    f.enviadasTotal = enteroPg(r.valor(i, 4));
    f.enviadasHoy = enteroPg(r.valor(i, 6)) == hoy ? enteroPg(r.valor(i, 5)) : 0;
    f.rechazos = enteroPg(r.valor(i, 7));
    if (const auto en = opcional(r, i, 8))
        f.ultimoRechazo = RechazoNodo{*en, std::string(r.valor(i, 9))};
    if (const auto en = opcional(r, i, 10)) {
        SaludNodo s{*en,
                    {enteroPg(r.valor(i, 11)), enteroPg(r.valor(i, 12)), enteroPg(r.valor(i, 13)),
                     std::nullopt}};
        if (const auto error = opcional(r, i, 14))
            s.salud.error =
                ErrorReportado{enteroPg(r.valor(i, 15)), std::llround(*error),
                               std::string(r.valor(i, 16)), std::string(r.valor(i, 17))};
        f.salud = std::move(s);
    }
}

}  // namespace

void AlmacenPostgres::anotarSeguimiento(const std::map<std::string, ObservacionNodo>& vistas) {
    if (vistas.empty()) return;
    enTransaccion([&] {
        for (const auto& [nodo, o] : vistas) {
            base_.ejecutar("INSERT INTO SEGUIMIENTO (Nodo) VALUES ($1) ON CONFLICT DO NOTHING",
                           {nodo});
            anotarTiempos(base_, nodo, o);
            anotarEnviadas(base_, nodo, o);
            if (o.salud) anotarSalud(base_, nodo, *o.salud);
            anotarRechazos(base_, nodo, o);
        }
    });
}

std::vector<FigurasNodo> AlmacenPostgres::figurasDeNodos(double ahora) {
    FigurasDeNodos figuras(nodos());
    const long hoy = diaLocal(ahora);
    const ResultadoPg seguimiento = base_.ejecutar(kLeerSeguimiento);
    for (int i = 0; i < seguimiento.filas(); ++i)
        leerSeguimiento(seguimiento, i, figuras.de(std::string(seguimiento.valor(i, 0))), hoy);
    const ResultadoPg espera = base_.ejecutar(
        "SELECT Destino, COUNT(*), MIN(Recibida), COUNT(*) FILTER (WHERE Entregada > 0) "
        "FROM FILAS WHERE NOT Acusada GROUP BY Destino");
    for (int i = 0; i < espera.filas(); ++i) {
        FigurasNodo& f = figuras.de(std::string(espera.valor(i, 0)));
        f.pendientes = enteroPg(espera.valor(i, 1));
        f.pendienteMasAntigua = decimalPg(espera.valor(i, 2));
        f.entregadasSinAcuse = enteroPg(espera.valor(i, 3));
    }
    return std::move(figuras).lista();
}

std::vector<RechazoNodo> AlmacenPostgres::rechazosDe(const std::string& nodo) {
    const ResultadoPg r = base_.ejecutar(
        "SELECT En, Motivo FROM RECHAZOS WHERE Nodo = $1 ORDER BY Id DESC LIMIT $2::BIGINT",
        {nodo, std::to_string(kRechazosGuardados)});
    std::vector<RechazoNodo> lista;
    for (int i = 0; i < r.filas(); ++i)
        lista.push_back({decimalPg(r.valor(i, 0)), std::string(r.valor(i, 1))});
    return lista;
}
