#include "db/errores_sincronizador.h"

#include "comun/reloj.h"

const char* nombreEtapa(EtapaError etapa) {
    return etapa == EtapaError::aplicacion ? "aplicacion" : "recepcion";
}

namespace {

// The entry of a row (by its queue ID) or of a record (by its server id) that is still open:
// counting failures, or set aside.
std::string filtroDe(const FalloSincronizacion& f) {
    return std::string("WHERE Etapa = '") + nombreEtapa(f.etapa) + "' AND " +
           (f.etapa == EtapaError::aplicacion ? "IdCola = ?" : "IdServidor = ?") +
           " AND Estado IN ('fallando', 'apartada')";
}

Variante claveDe(const FalloSincronizacion& f) {
    return f.etapa == EtapaError::aplicacion ? Variante(static_cast<int32_t>(f.idCola))
                                             : Variante(f.idServidor);
}

Variante ahora() {
    return Variante::fecha(Reloj::ahora());
}

void insertar(Conexion& c, const FalloSincronizacion& f, const char* estado) {
    c.ejecutar(
        "INSERT INTO ERRORES_SINCRONIZADOR (Etapa, Estado, IdCola, IdServidor, Tabla, Origen, "
        "Numero, Descripcion, Intentos, Primera, Ultima) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
        {Variante(nombreEtapa(f.etapa)), Variante(estado),
         f.idCola ? Variante(static_cast<int32_t>(f.idCola)) : Variante::nulo(),
         Variante(f.idServidor), Variante(static_cast<int32_t>(f.tabla)), Variante(f.origen),
         Variante(static_cast<int32_t>(f.numero)), Variante(f.descripcion), ahora(), ahora()},
        UsoParametros::Literal);
}

}  // namespace

long ErroresSincronizador::anotarFallo(const FalloSincronizacion& f) {
    Recordset rs =
        conexion_.consultar("SELECT Id, Intentos FROM ERRORES_SINCRONIZADOR " + filtroDe(f),
                            {claveDe(f)}, UsoParametros::Literal);
    if (rs.Eof()) {
        insertar(conexion_, f, "fallando");
        return 1;
    }
    const long intentos = rs["Intentos"].aLargo() + 1;
    conexion_.ejecutar(
        "UPDATE ERRORES_SINCRONIZADOR SET Intentos = ?, Numero = ?, Descripcion = ?, Ultima = ? "
        "WHERE Id = ?",
        {Variante(static_cast<int32_t>(intentos)), Variante(static_cast<int32_t>(f.numero)),
         Variante(f.descripcion), ahora(), rs["Id"]},
        UsoParametros::Literal);
    return intentos;
}

void ErroresSincronizador::apartar(const FalloSincronizacion& f, const std::string& registro) {
    conexion_.ejecutar(
        "UPDATE ERRORES_SINCRONIZADOR SET Estado = 'apartada', Registro = ? " + filtroDe(f),
        {registro.empty() ? Variante::nulo() : Variante(registro), claveDe(f)},
        UsoParametros::Literal);
}

bool ErroresSincronizador::registroApartado(const std::string& idServidor) {
    return conexion_
               .consultar(
                   "SELECT Id FROM ERRORES_SINCRONIZADOR WHERE Etapa = 'recepcion' AND "
                   "IdServidor = ? AND Estado = 'apartada'",
                   {Variante(idServidor)}, UsoParametros::Literal)
               .RecordCount() > 0;
}

void ErroresSincronizador::olvidar(const FalloSincronizacion& f) {
    conexion_.ejecutar(
        "DELETE FROM ERRORES_SINCRONIZADOR " + filtroDe(f) + " AND Estado = 'fallando'",
        {claveDe(f)}, UsoParametros::Literal);
}

bool ErroresSincronizador::hayAbiertas(EtapaError etapa) {
    return conexion_
               .consultar(
                   "SELECT TOP 1 Id FROM ERRORES_SINCRONIZADOR WHERE Etapa = ? AND Estado IN "
                   "('fallando', 'apartada')",
                   {Variante(nombreEtapa(etapa))})
               .RecordCount() > 0;
}

std::set<long> ErroresSincronizador::filasApartadas() {
    Recordset rs = conexion_.consultar(
        "SELECT IdCola FROM ERRORES_SINCRONIZADOR WHERE Estado = 'apartada' AND "
        "Etapa = 'aplicacion'");
    std::set<long> ids;
    for (; !rs.Eof(); rs.MoveNext()) ids.insert(rs["IdCola"].aLargo());
    return ids;
}

void ErroresSincronizador::anotarOmitido(const FalloSincronizacion& f) {
    insertar(conexion_, f, "omitido");
}

namespace {

EntradaError entradaDe(Recordset& rs) {
    EntradaError e;
    e.id = rs["Id"].aLargo();
    e.etapa =
        rs["Etapa"].textoONulo() == "recepcion" ? EtapaError::recepcion : EtapaError::aplicacion;
    e.estado = rs["Estado"].textoONulo();
    if (!rs["IdCola"].esNull()) e.idCola = rs["IdCola"].aLargo();
    e.idServidor = rs["IdServidor"].textoONulo();
    e.tabla = rs["Tabla"].esNull() ? 0 : rs["Tabla"].aLargo();
    e.origen = rs["Origen"].textoONulo();
    e.intentos = rs["Intentos"].esNull() ? 0 : rs["Intentos"].aLargo();
    e.numero = rs["Numero"].esNull() ? 0 : rs["Numero"].aLargo();
    e.descripcion = rs["Descripcion"].textoONulo();
    e.primera = rs["Primera"].esNull() ? 0 : rs["Primera"].aFecha();
    e.ultima = rs["Ultima"].esNull() ? 0 : rs["Ultima"].aFecha();
    e.registro = rs["Registro"].textoONulo();
    return e;
}

}  // namespace

std::vector<EntradaError> ErroresSincronizador::entradas(const std::string& estado) {
    Recordset rs =
        conexion_.consultar("SELECT * FROM ERRORES_SINCRONIZADOR WHERE Estado = ? ORDER BY Id",
                            {Variante(estado)}, UsoParametros::Literal);
    std::vector<EntradaError> lista;
    for (; !rs.Eof(); rs.MoveNext()) lista.push_back(entradaDe(rs));
    return lista;
}

std::optional<EntradaError> ErroresSincronizador::entrada(long id) {
    Recordset rs = conexion_.consultar("SELECT * FROM ERRORES_SINCRONIZADOR WHERE Id = ?",
                                       {Variante(static_cast<int32_t>(id))});
    if (rs.Eof()) return std::nullopt;
    return entradaDe(rs);
}

long ErroresSincronizador::cuantas(const std::string& estado) {
    return conexion_
        .consultar("SELECT COUNT(*) AS N FROM ERRORES_SINCRONIZADOR WHERE Estado = ?",
                   {Variante(estado)}, UsoParametros::Literal)["N"]
        .aLargo();
}

void ErroresSincronizador::descartar(long id) {
    conexion_.ejecutar(
        "UPDATE ERRORES_SINCRONIZADOR SET Estado = 'descartada', Descartada = ? WHERE Id = ?",
        {ahora(), Variante(static_cast<int32_t>(id))});
}

void ErroresSincronizador::reabrir(long id, std::optional<long> idCola) {
    conexion_.ejecutar(
        "UPDATE ERRORES_SINCRONIZADOR SET Estado = 'fallando', Intentos = 0, Etapa = "
        "'aplicacion', IdCola = COALESCE(?, IdCola) WHERE Id = ?",
        {idCola ? Variante(static_cast<int32_t>(*idCola)) : Variante::nulo(),
         Variante(static_cast<int32_t>(id))},
        UsoParametros::Literal);
}
