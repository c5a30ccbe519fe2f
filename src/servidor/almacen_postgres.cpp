#include "servidor/almacen_postgres.h"

#include <algorithm>
#include <optional>

#include "comun/nodo_central.h"

namespace {

constexpr int kCampos = 40;
// Any number, the same for every relay: the lock under which the schema is made or upgraded.
constexpr const char* kCerrojoEsquema = "SELECT pg_advisory_xact_lock(7202103)";

std::string listaCampos() {
    std::string lista;
    for (int i = 1; i <= kCampos; ++i) lista += ", Campo" + std::to_string(i);
    return lista;
}

// The version-1 schema. Every column of a row is text but the numbers the relay reads. ConAcuse:
// whether its addressee sends a receipt for it (a Tabla above 0); Acusada, AcusadaEn when it
// became so; Entregada the second at which it was last handed out (0: never); Huella the
// SHA-256 of its content; Recibida when it arrived. Pending records are found by a partial index,
// which leaves out the acknowledged ones that wait for their retention, and retention by another.
// SEGUIMIENTO and RECHAZOS: what the relays saw of each node, for the operator.
std::string esquemaVersion1() {
    std::string campos;
    for (int i = 1; i <= kCampos; ++i) campos += ", Campo" + std::to_string(i) + " TEXT NOT NULL";
    return "CREATE TABLE FILAS (Id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
           "Remitente TEXT NOT NULL, IdRemitente BIGINT NOT NULL, Servicio TEXT NOT NULL, "
           "Tabla TEXT NOT NULL, Origen TEXT NOT NULL, Destino TEXT NOT NULL, "
           "Funcion TEXT NOT NULL" +
           campos +
           ", Huella TEXT NOT NULL, ConAcuse BOOLEAN NOT NULL, "
           "Acusada BOOLEAN NOT NULL DEFAULT FALSE, AcusadaEn DOUBLE PRECISION NOT NULL "
           "DEFAULT 0, Entregada DOUBLE PRECISION NOT NULL DEFAULT 0, "
           "Recibida DOUBLE PRECISION NOT NULL DEFAULT 0, "
           "CONSTRAINT FILAS_Huella UNIQUE (Remitente, IdRemitente, Huella)) "
           "WITH (fillfactor = 90);"
           "CREATE INDEX FILAS_Pendientes ON FILAS (Destino, Id) WHERE NOT Acusada;"
           "CREATE INDEX FILAS_Retiro ON FILAS (AcusadaEn) WHERE Acusada;"
           "CREATE TABLE NODOS (IdSyA TEXT PRIMARY KEY, Nombre TEXT NOT NULL, "
           "Clave TEXT NOT NULL, Alta DOUBLE PRECISION NOT NULL);"
           // The last setData of each node, and the last one that was not full.
           "CREATE TABLE ACTIVIDAD (Nodo TEXT PRIMARY KEY, UltimoEnvio DOUBLE PRECISION NOT "
           "NULL, UltimoNoLleno DOUBLE PRECISION NOT NULL);"
           "CREATE TABLE SEGUIMIENTO (Nodo TEXT PRIMARY KEY, UltimaPeticion DOUBLE PRECISION, "
           "UltimoGetData DOUBLE PRECISION, UltimoSetData DOUBLE PRECISION, "
           "EnviadasTotal BIGINT NOT NULL DEFAULT 0, EnviadasDia BIGINT NOT NULL DEFAULT 0, "
           "Dia BIGINT NOT NULL DEFAULT 0, RechazosTotal BIGINT NOT NULL DEFAULT 0, "
           "UltimoRechazoEn DOUBLE PRECISION, UltimoRechazo TEXT, SaludEn DOUBLE PRECISION, "
           "PorEnviar BIGINT, PorAplicar BIGINT, Apartadas BIGINT, ErrorNumero BIGINT, "
           "ErrorEn DOUBLE PRECISION, ErrorPaso TEXT, ErrorTexto TEXT);"
           "CREATE TABLE RECHAZOS (Id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
           "Nodo TEXT NOT NULL, En DOUBLE PRECISION NOT NULL, Motivo TEXT NOT NULL);"
           "CREATE INDEX RECHAZOS_Nodo ON RECHAZOS (Nodo, Id);"
           "INSERT INTO ESQUEMA_CENTRAL (Version) VALUES (1);";
}

const std::string& insertarFila() {
    static const std::string sql = [] {
        std::string marcas;
        for (int i = 1; i <= kCampos + 12; ++i) marcas += (i > 1 ? ", $" : "$") + std::to_string(i);
        return "INSERT INTO FILAS (Remitente, IdRemitente, Servicio, Tabla, Origen, Destino, "
               "Funcion, Huella, ConAcuse, Acusada" +
               listaCampos() + ", AcusadaEn, Recibida) VALUES (" + marcas +
               ") ON CONFLICT ON CONSTRAINT FILAS_Huella DO NOTHING RETURNING Id";
    }();
    return sql;
}

// Takes the due records of a node in one statement: those another relay is taking right now
// are skipped (their rows are locked), not waited for.
const std::string& entregarDebidas() {
    static const std::string sql =
        "WITH Debidas AS (SELECT Id FROM FILAS WHERE Destino = $1::TEXT AND NOT Acusada AND "
        "(Entregada <= $2::DOUBLE PRECISION OR Entregada >= COALESCE((SELECT UltimoEnvio FROM "
        "ACTIVIDAD WHERE "
        "Nodo = $1), 0) OR Entregada < COALESCE((SELECT UltimoNoLleno FROM ACTIVIDAD WHERE "
        "Nodo = $1), 0)) ORDER BY Id LIMIT $3::BIGINT FOR UPDATE SKIP LOCKED) "
        "UPDATE FILAS AS F SET Entregada = $4::DOUBLE PRECISION, Acusada = NOT F.ConAcuse, "
        "AcusadaEn = CASE WHEN F.ConAcuse THEN 0 ELSE $4 END FROM Debidas WHERE F.Id = Debidas.Id "
        "RETURNING F.Id, F.Remitente, F.IdRemitente, F.Servicio, F.Tabla, F.Origen, F.Destino, "
        "F.Funcion" +
        listaCampos();
    return sql;
}

const char* booleano(bool valor) {
    return valor ? "true" : "false";
}

}  // namespace

AlmacenPostgres::AlmacenPostgres(const std::string& conexion) : base_(conexion) {
    actualizarEsquema();
}

void AlmacenPostgres::actualizarEsquema() {
    TransaccionPg transaccion(base_);
    base_.ejecutarTexto(kCerrojoEsquema);
    base_.ejecutarTexto("CREATE TABLE IF NOT EXISTS ESQUEMA_CENTRAL (Version INTEGER NOT NULL)");
    const ResultadoPg version = base_.ejecutar("SELECT MAX(Version) FROM ESQUEMA_CENTRAL");
    const long actual = enteroPg(version.valor(0, 0));
    if (actual > kVersionEsquema)
        throw ErrorPostgres("El almacen es de la version " + std::to_string(actual) +
                                " de servidor-central, posterior a esta (" +
                                std::to_string(kVersionEsquema) + "): actualice servidor-central",
                            "");
    if (actual == 0) base_.ejecutarTexto(esquemaVersion1());
    transaccion.confirmar();
}

void AlmacenPostgres::enTransaccion(const std::function<void()>& trabajo) {
    if (base_.enTransaccion()) return trabajo();
    TransaccionPg transaccion(base_);
    trabajo();
    transaccion.confirmar();
}

void AlmacenPostgres::registrarNodo(const std::string& idSyA, const std::string& nombre,
                                    const std::string& clave, double ahora) {
    base_.ejecutar(
        "INSERT INTO NODOS (IdSyA, Nombre, Clave, Alta) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (IdSyA) DO UPDATE SET Clave = EXCLUDED.Clave, Alta = EXCLUDED.Alta, "
        "Nombre = CASE WHEN EXCLUDED.Nombre <> '' THEN EXCLUDED.Nombre ELSE NODOS.Nombre END",
        {idSyA, nombre, clave, textoPg(ahora)});
}

bool AlmacenPostgres::darDeBaja(const std::string& idSyA) {
    return base_.ejecutar("DELETE FROM NODOS WHERE IdSyA = $1", {idSyA}).afectadas() > 0;
}

std::vector<NodoRegistrado> AlmacenPostgres::nodos() {
    const ResultadoPg r =
        base_.ejecutar("SELECT IdSyA, Nombre, Alta FROM NODOS ORDER BY IdSyA COLLATE \"C\"");
    std::vector<NodoRegistrado> lista;
    for (int i = 0; i < r.filas(); ++i)
        lista.push_back(
            {std::string(r.valor(i, 0)), std::string(r.valor(i, 1)), decimalPg(r.valor(i, 2))});
    return lista;
}

std::optional<std::string> AlmacenPostgres::claveDe(const std::string& idSyA) {
    const ResultadoPg r = base_.ejecutar("SELECT Clave FROM NODOS WHERE IdSyA = $1", {idSyA});
    if (r.filas() == 0) return std::nullopt;
    return std::string(r.valor(0, 0));
}

bool AlmacenPostgres::guardar(const FilaCentral& f, double ahora) {
    const bool final = f.destino == kServidorCentral;
    std::vector<std::string> valores = {f.remitente,
                                        textoPg(f.idRemitente),
                                        f.servicio,
                                        f.tabla,
                                        f.origen,
                                        f.destino,
                                        f.funcion,
                                        huellaDe(f),
                                        booleano(!sinAcusePosible(f)),
                                        booleano(final)};
    valores.insert(valores.end(), f.campos.begin(), f.campos.end());
    valores.push_back(textoPg(final ? ahora : 0.0));
    valores.push_back(textoPg(ahora));
    return base_.ejecutar(insertarFila(), valores).filas() > 0;
}

ResultadoAcuse AlmacenPostgres::acusar(const std::string& nodo, long id, double ahora) {
    const std::string textoId = textoPg(id);
    if (base_
            .ejecutar("UPDATE FILAS SET Acusada = TRUE, AcusadaEn = $3 WHERE Id = $1 AND "
                      "Destino = $2 AND NOT Acusada",
                      {textoId, nodo, textoPg(ahora)})
            .afectadas() > 0)
        return ResultadoAcuse::Acusado;
    const ResultadoPg fila = base_.ejecutar("SELECT Destino FROM FILAS WHERE Id = $1", {textoId});
    if (fila.filas() > 0)
        return fila.valor(0, 0) == nodo ? ResultadoAcuse::Acusado : ResultadoAcuse::Ajeno;
    // Ids are never reused: one not above the last the sequence gave belonged to a row retired
    // since (or to an insert undone, which no node holds).
    const ResultadoPg ultimo =
        base_.ejecutar("SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM FILAS_Id_seq");
    return id > 0 && id <= enteroPg(ultimo.valor(0, 0)) ? ResultadoAcuse::Retirado
                                                        : ResultadoAcuse::Ajeno;
}

std::vector<FilaCentral> AlmacenPostgres::entregar(const std::string& nodo, int limite,
                                                   double entregadosAntesDe, double ahora) {
    const ResultadoPg r =
        base_.ejecutar(entregarDebidas(),
                       {nodo, textoPg(entregadosAntesDe), std::to_string(limite), textoPg(ahora)});
    std::vector<FilaCentral> filas(static_cast<std::size_t>(r.filas()));
    for (int i = 0; i < r.filas(); ++i) {
        FilaCentral& f = filas[static_cast<std::size_t>(i)];
        f.id = enteroPg(r.valor(i, 0));
        f.remitente = r.valor(i, 1);
        f.idRemitente = enteroPg(r.valor(i, 2));
        std::string* ruteo[] = {&f.servicio, &f.tabla, &f.origen, &f.destino, &f.funcion};
        for (int c = 0; c < 5; ++c) *ruteo[c] = r.valor(i, 3 + c);
        for (int c = 0; c < kCampos; ++c) f.campos[static_cast<std::size_t>(c)] = r.valor(i, 8 + c);
    }
    // RETURNING keeps no order: the oldest first, as the node applies them.
    std::sort(filas.begin(), filas.end(),
              [](const FilaCentral& a, const FilaCentral& b) { return a.id < b.id; });
    return filas;
}

void AlmacenPostgres::anotarEnvio(const std::string& nodo, bool lleno, double ahora) {
    // Two relays may note two setDatas of a node nearly at once: each time only moves forward.
    base_.ejecutar(
        "INSERT INTO ACTIVIDAD (Nodo, UltimoEnvio, UltimoNoLleno) VALUES ($1, $2, $3) "
        "ON CONFLICT (Nodo) DO UPDATE SET "
        "UltimoEnvio = GREATEST(ACTIVIDAD.UltimoEnvio, EXCLUDED.UltimoEnvio), "
        "UltimoNoLleno = GREATEST(ACTIVIDAD.UltimoNoLleno, EXCLUDED.UltimoNoLleno)",
        {nodo, textoPg(ahora), textoPg(lleno ? 0.0 : ahora)});
}

long AlmacenPostgres::retirarAcusadas(double antesDe, int limite) {
    return base_
        .ejecutar(
            "DELETE FROM FILAS WHERE Id IN (SELECT Id FROM FILAS WHERE Acusada AND "
            "AcusadaEn < $1 LIMIT $2 FOR UPDATE SKIP LOCKED)",
            {textoPg(antesDe), std::to_string(limite)})
        .afectadas();
}
