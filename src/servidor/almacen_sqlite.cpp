#include "servidor/almacen_sqlite.h"

#include <chrono>
#include <filesystem>

#include "ado/recordset.h"
#include "ado/transaccion.h"
#include "comun/nodo_central.h"

namespace {

// The number of CampoN columns: crearFilas, insertarFila and leerFila each loop up to it, so the
// table, the insert and the read agree on the columns.
constexpr int kCampos = 40;
// PRAGMA user_version of the store this code writes. 0: the first version, FILAS alone, its
// duplicates found by reading every earlier row of the same ID; 1: without the time each row
// arrived nor what the relay saw of each node.
constexpr int kVersionEsquema = 2;

// Every column is text but the numbers the relay itself reads. Acusada is 0 or 1, AcusadaEn
// the second it became 1, Entregada the second at which the record was last handed out (0:
// never), Huella the SHA-256 of the row's content, by which a row sent again is found.
std::string crearFilas() {
    // Used only for a store with no FILAS at all; it has no Recibida column, which
    // actualizarAVersion2 adds afterwards by ALTER TABLE, so that step must always run after this
    // one.
    std::string sql =
        "CREATE TABLE IF NOT EXISTS FILAS (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "Remitente TEXT NOT NULL, IdRemitente LONG NOT NULL, Servicio TEXT, Tabla TEXT, "
        "Origen TEXT, Destino TEXT, Funcion TEXT";
    for (int i = 1; i <= kCampos; ++i) sql += ", Campo" + std::to_string(i) + " TEXT";
    return sql +
           ", Acusada LONG NOT NULL DEFAULT 0, Entregada DOUBLE NOT NULL DEFAULT 0, Huella TEXT, "
           "AcusadaEn DOUBLE NOT NULL DEFAULT 0)";
}

// The tables and indexes of the current version that the first one lacked.
const char* const kTablasNuevas[] = {
    "CREATE TABLE IF NOT EXISTS NODOS (IdSyA TEXT PRIMARY KEY, Nombre TEXT NOT NULL, "
    "Clave TEXT NOT NULL, Alta DOUBLE NOT NULL)",
    // The last setData of each node, and the last one that was not full.
    "CREATE TABLE IF NOT EXISTS ACTIVIDAD (Nodo TEXT PRIMARY KEY, "
    "UltimoEnvio DOUBLE NOT NULL, UltimoNoLleno DOUBLE NOT NULL)",
    "CREATE UNIQUE INDEX IF NOT EXISTS IX_FILAS_Huella ON FILAS (Remitente, IdRemitente, Huella)",
    "CREATE INDEX IF NOT EXISTS IX_FILAS_Destino ON FILAS (Destino, Acusada, Id)",
    "CREATE INDEX IF NOT EXISTS IX_FILAS_Retiro ON FILAS (Acusada, AcusadaEn)",
};

// Eleven fixed columns, then Campo1 to Campo40, giving 51 placeholders; guardar fills its values
// in exactly this order, so the two must change together.
std::string insertarFila() {
    std::string columnas =
        "Remitente, IdRemitente, Servicio, Tabla, Origen, Destino, Funcion, Huella, Acusada, "
        "AcusadaEn, Recibida";
    std::string marcas = "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?";
    for (int i = 1; i <= kCampos; ++i) {
        columnas += ", Campo" + std::to_string(i);
        marcas += ", ?";
    }
    return "INSERT INTO FILAS (" + columnas + ") VALUES (" + marcas + ")";
}

// Narrows to 32 bits before binding; the relay's own 64-bit row ids go through idCentral instead.
Variante largo(long valor) {
    return Variante(static_cast<int32_t>(valor));
}

// The relay's ids are 64 bits, past a Long: bound and read as Doubles, exact up to 2^53.
Variante idCentral(long id) {
    return Variante(static_cast<double>(id));
}
// The inverse of idCentral: the Double read back is cast to long.
long leerId(const Variante& valor) {
    return static_cast<long>(valor.aDouble());
}

std::string texto(Recordset& rs, const std::string& columna) {
    return rs[columna].textoONulo();
}

// Reads only what FilaCentral carries; Acusada, Entregada, Huella and the times stay in the table.
FilaCentral leerFila(Recordset& rs) {
    FilaCentral f;
    f.id = leerId(rs["Id"]);
    f.remitente = texto(rs, "Remitente");
    f.idRemitente = rs["IdRemitente"].aLargo();
    f.servicio = texto(rs, "Servicio");
    f.tabla = texto(rs, "Tabla");
    f.origen = texto(rs, "Origen");
    f.destino = texto(rs, "Destino");
    f.funcion = texto(rs, "Funcion");
    for (int i = 0; i < kCampos; ++i) f.campos[i] = texto(rs, "Campo" + std::to_string(i + 1));
    return f;
}

}  // namespace

// Only an existing file is opened; a missing file, an empty path or ":memory:" is created, so
// every start goes through the schema check below.
AlmacenSqlite::AlmacenSqlite(const std::string& ruta) {
    const std::string archivo = ruta.empty() ? ":memory:" : ruta;
    if (archivo != ":memory:" && std::filesystem::exists(archivo))
        base_.abrir(archivo);
    else
        base_.crear(archivo);
    // Seconds since the epoch as a double, the same unit as every time column; the upgrade uses it
    // to start the retention of rows it marks acknowledged.
    actualizarEsquema(
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count());
}

void AlmacenSqlite::actualizarEsquema(double ahora) {
    const long version = base_.consultar("PRAGMA user_version").Fields(0).Value().aLargo();
    // A store already at version 2 (or later) is left as it is.
    if (version >= kVersionEsquema) return;
    Transaccion transaccion(base_);
    // Version 0 covers both a brand-new file and a store from before versioning; a FILAS table
    // tells them apart. For example, an old file with FILAS and user_version 0 takes the ALTER
    // path, while a fresh file gets FILAS created.
    if (version < 1) {
        const bool anterior = !base_
                                   .consultar(
                                       "SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                       "name = 'FILAS'")
                                   .Eof();
        actualizarAVersion1(anterior, ahora);
    }
    // Runs for version 0 and version 1 alike; the version number is written only after both steps,
    // inside the same transaction.
    actualizarAVersion2(ahora);
    base_.ejecutar("PRAGMA user_version = " + std::to_string(kVersionEsquema));
    transaccion.confirmar();
}

void AlmacenSqlite::actualizarAVersion1(bool anterior, double ahora) {
    // The hashes are filled before kTablasNuevas creates the unique index on (Remitente,
    // IdRemitente, Huella), so the index is built over rows that already carry their hash.
    if (anterior) {
        // The first version: every row gets its content's hash, and the rows already at the end
        // of their way (acknowledged, or addressed to the central server) start their retention.
        base_.ejecutar("ALTER TABLE FILAS ADD COLUMN Huella TEXT");
        base_.ejecutar("ALTER TABLE FILAS ADD COLUMN AcusadaEn DOUBLE NOT NULL DEFAULT 0");
        for (Recordset rs = base_.consultar("SELECT * FROM FILAS"); !rs.Eof(); rs.MoveNext()) {
            const FilaCentral f = leerFila(rs);
            base_.ejecutar("UPDATE FILAS SET Huella = ? WHERE Id = ?",
                           {Variante(huellaDe(f)), idCentral(f.id)});
        }
        base_.ejecutar("UPDATE FILAS SET Acusada = 1 WHERE Destino = ?",
                       {Variante(kServidorCentral)}, UsoParametros::Literal);
        base_.ejecutar("UPDATE FILAS SET AcusadaEn = ? WHERE Acusada = 1", {Variante(ahora)});
        base_.ejecutar("DROP INDEX IF EXISTS IX_FILAS_Remitente");
    } else {
        base_.ejecutar(crearFilas());
    }
    // Runs in both branches, so a fresh store and an upgraded one end up with the same tables and
    // indexes.
    for (const char* sql : kTablasNuevas) base_.ejecutar(sql);
}

// confirmar is reached only when trabajo returns; an exception thrown by trabajo leaves this
// method before it.
void AlmacenSqlite::enTransaccion(const std::function<void()>& trabajo) {
    Transaccion transaccion(base_);
    trabajo();
    transaccion.confirmar();
}

void AlmacenSqlite::registrarNodo(const std::string& idSyA, const std::string& nombre,
                                  const std::string& clave, double ahora) {
    enTransaccion([&] {
        const std::vector<Variante> valores = {Variante(clave), Variante(ahora), Variante(idSyA)};
        // Update first: zero changed rows means an unknown node, which is then inserted. A known
        // node gets the new key and time and keeps its stored name when nombre is empty.
        if (base_.ejecutar("UPDATE NODOS SET Clave = ?, Alta = ? WHERE IdSyA = ?", valores,
                           UsoParametros::Literal) == 0)
            base_.ejecutar("INSERT INTO NODOS (IdSyA, Nombre, Clave, Alta) VALUES (?, ?, ?, ?)",
                           {Variante(idSyA), Variante(nombre), Variante(clave), Variante(ahora)},
                           UsoParametros::Literal);
        else if (!nombre.empty())
            base_.ejecutar("UPDATE NODOS SET Nombre = ? WHERE IdSyA = ?",
                           {Variante(nombre), Variante(idSyA)}, UsoParametros::Literal);
    });
}

bool AlmacenSqlite::darDeBaja(const std::string& idSyA) {
    // True only when a row was deleted; that node's rows in FILAS are not touched.
    return base_.ejecutar("DELETE FROM NODOS WHERE IdSyA = ?", {Variante(idSyA)},
                          UsoParametros::Literal) > 0;
}

// Ordered by IdSyA; the key is never included in this list.
std::vector<NodoRegistrado> AlmacenSqlite::nodos() {
    std::vector<NodoRegistrado> lista;
    for (Recordset rs = base_.consultar("SELECT IdSyA, Nombre, Alta FROM NODOS ORDER BY IdSyA");
         !rs.Eof(); rs.MoveNext())
        lista.push_back({texto(rs, "IdSyA"), texto(rs, "Nombre"), rs["Alta"].aDouble()});
    return lista;
}

std::optional<std::string> AlmacenSqlite::claveDe(const std::string& idSyA) {
    Recordset rs = base_.consultar("SELECT Clave FROM NODOS WHERE IdSyA = ?", {Variante(idSyA)},
                                   UsoParametros::Literal);
    // An unregistered node has no key: nullopt, not an empty string.
    if (rs.Eof()) return std::nullopt;
    return texto(rs, "Clave");
}

bool AlmacenSqlite::guardar(const FilaCentral& fila, double ahora) {
    const std::string huella = huellaDe(fila);
    // A row sent again, with the same sender, sender id and content, is found here and not stored
    // twice; the caller gets false.
    if (!base_
             .consultar("SELECT Id FROM FILAS WHERE Remitente = ? AND IdRemitente = ? AND "
                        "Huella = ?",
                        {Variante(fila.remitente), largo(fila.idRemitente), Variante(huella)},
                        UsoParametros::Literal)
             .Eof())
        return false;
    // A row addressed to the central server has already reached its end, so it is stored
    // acknowledged and its retention starts now.
    const bool final = fila.destino == kServidorCentral;
    std::vector<Variante> valores = {
        Variante(fila.remitente),      largo(fila.idRemitente), Variante(fila.servicio),
        Variante(fila.tabla),          Variante(fila.origen),   Variante(fila.destino),
        Variante(fila.funcion),        Variante(huella),        largo(final ? 1 : 0),
        Variante(final ? ahora : 0.0), Variante(ahora)};
    for (const auto& c : fila.campos) valores.emplace_back(c);
    // Built once, on first use; kCampos fixes its text.
    static const std::string insertar = insertarFila();
    base_.ejecutar(insertar, valores, UsoParametros::Literal);
    return true;
}

ResultadoAcuse AlmacenSqlite::acusar(const std::string& nodo, long id, double ahora) {
    Recordset rs =
        base_.consultar("SELECT Destino, Acusada FROM FILAS WHERE Id = ?", {idCentral(id)});
    // With AUTOINCREMENT, sqlite_sequence holds the highest id ever issued. For example, with seq
    // 120 a missing id 97 is Retirado, while 130 or 0 is Ajeno.
    if (rs.Eof()) {
        // Ids are never reused: one below the highest issued belonged to a row retired since.
        Recordset ultimo = base_.consultar("SELECT seq FROM sqlite_sequence WHERE name = 'FILAS'");
        const bool emitido = !ultimo.Eof() && id > 0 && id <= leerId(ultimo["seq"]);
        return emitido ? ResultadoAcuse::Retirado : ResultadoAcuse::Ajeno;
    }
    // A node may acknowledge only rows addressed to it.
    if (texto(rs, "Destino") != nodo) return ResultadoAcuse::Ajeno;
    // A repeated acknowledgement changes nothing, so AcusadaEn keeps the time of the first one.
    if (rs["Acusada"].aLargo() == 0)
        base_.ejecutar("UPDATE FILAS SET Acusada = 1, AcusadaEn = ? WHERE Id = ?",
                       {Variante(ahora), idCentral(id)});
    return ResultadoAcuse::Acusado;
}

std::vector<FilaCentral> AlmacenSqlite::entregar(const std::string& nodo, int limite,
                                                 double entregadosAntesDe, double ahora) {
    std::vector<FilaCentral> filas;
    enTransaccion([&] {
        // Both start at 0 for a node that has never sent a setData.
        double ultimoEnvio = 0, ultimoNoLleno = 0;
        Recordset actividad =
            base_.consultar("SELECT UltimoEnvio, UltimoNoLleno FROM ACTIVIDAD WHERE Nodo = ?",
                            {Variante(nodo)}, UsoParametros::Literal);
        if (!actividad.Eof()) {
            ultimoEnvio = actividad["UltimoEnvio"].aDouble();
            ultimoNoLleno = actividad["UltimoNoLleno"].aDouble();
        }
        // Due: handed out long enough ago, or no setData since, or one since that was not full.
        Recordset rs =
            base_.consultar("SELECT TOP " + std::to_string(limite) +
                                " * FROM FILAS WHERE Destino = ? AND Acusada = 0 AND "
                                "(Entregada <= ? OR Entregada >= ? OR Entregada < ?) ORDER BY Id",
                            {Variante(nodo), Variante(entregadosAntesDe), Variante(ultimoEnvio),
                             Variante(ultimoNoLleno)},
                            UsoParametros::Literal);
        for (; !rs.Eof(); rs.MoveNext()) {
            filas.push_back(leerFila(rs));
            // A row that can never be acknowledged is marked acknowledged at handout, so its
            // retention starts now and it is not handed out again.
            const bool entregada = sinAcusePosible(filas.back());
            base_.ejecutar(
                "UPDATE FILAS SET Entregada = ?, Acusada = ?, AcusadaEn = ? WHERE Id = ?",
                {Variante(ahora), largo(entregada ? 1 : 0), Variante(entregada ? ahora : 0.0),
                 idCentral(filas.back().id)});
        }
    });
    return filas;
}

void AlmacenSqlite::anotarEnvio(const std::string& nodo, bool lleno, double ahora) {
    // Creates the node's row with zeros the first time; after that the insert is ignored and only
    // the updates below take effect.
    base_.ejecutar(
        "INSERT OR IGNORE INTO ACTIVIDAD (Nodo, UltimoEnvio, UltimoNoLleno) "
        "VALUES (?, 0, 0)",
        {Variante(nodo)}, UsoParametros::Literal);
    // A full setData moves only UltimoEnvio; a non-full one moves both, which makes rows handed
    // out before it due again in entregar.
    if (lleno)
        base_.ejecutar("UPDATE ACTIVIDAD SET UltimoEnvio = ? WHERE Nodo = ?",
                       {Variante(ahora), Variante(nodo)}, UsoParametros::Literal);
    else
        base_.ejecutar("UPDATE ACTIVIDAD SET UltimoEnvio = ?, UltimoNoLleno = ? WHERE Nodo = ?",
                       {Variante(ahora), Variante(ahora), Variante(nodo)}, UsoParametros::Literal);
}

long AlmacenSqlite::retirarAcusadas(double antesDe, int limite) {
    long retiradas = 0;
    enTransaccion([&] {
        // At most limite rows per call, the lowest-numbered among those acknowledged before
        // antesDe are not guaranteed; the count deleted is returned, so a caller can repeat until
        // it gets fewer than limite.
        retiradas =
            base_.ejecutar("DELETE FROM FILAS WHERE Id IN (SELECT TOP " + std::to_string(limite) +
                               " Id FROM FILAS WHERE Acusada = 1 AND AcusadaEn < ?)",
                           {Variante(antesDe)});
    });
    return retiradas;
}
