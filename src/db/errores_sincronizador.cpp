#include "db/errores_sincronizador.h"

#include "comun/reloj.h"

namespace {

const char* nombreEtapa(EtapaError etapa) {
    return etapa == EtapaError::aplicacion ? "aplicacion" : "recepcion";
}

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
