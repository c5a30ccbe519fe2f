#include "db/estado_sincronizacion.h"

#include "ado/transaccion.h"

namespace {

std::optional<double> fechaDe(const Variante& v) {
    if (v.esNull() || v.esEmpty()) return std::nullopt;
    return v.aFecha();
}

Variante comoFecha(const std::optional<double>& fecha) {
    return fecha ? Variante::fecha(*fecha) : Variante::nulo();
}

// The one row is made the first time and then changed in place, column by column, so that what
// one writer does not write keeps its value.
void asegurarFila(Conexion& conexion) {
    conexion.ejecutar(
        "INSERT INTO ESTADO_SINCRONIZADOR (Id) SELECT 1 WHERE NOT EXISTS "
        "(SELECT Id FROM ESTADO_SINCRONIZADOR WHERE Id = 1)");
}

}  // namespace

void EstadoSincronizacion::exito(PasoCiclo paso, double fecha) {
    switch (paso) {
        case PasoCiclo::getData:
            getData = fecha;
            break;
        case PasoCiclo::setData:
            setData = fecha;
            break;
        case PasoCiclo::aplicacion:
            aplicacion = fecha;
            break;
    }
    pasoFallido = false;
}

void EstadoSincronizacion::fallo(PasoCiclo paso, double fecha, long numero,
                                 const std::string& descripcion) {
    ultimoError = ErrorDePaso{fecha, numero, descripcion, paso};
    pasoFallido = true;
}

EstadoSincronizacion leerEstadoSincronizacion(Conexion& conexion) {
    EstadoSincronizacion e;
    Recordset rs = conexion.consultar("SELECT * FROM ESTADO_SINCRONIZADOR WHERE Id = 1");
    if (rs.Eof()) return e;
    e.getData = fechaDe(rs["UltimoGetData"]);
    e.setData = fechaDe(rs["UltimoSetData"]);
    e.aplicacion = fechaDe(rs["UltimaAplicacion"]);
    if (const auto fecha = fechaDe(rs["ErrorFecha"])) {
        e.ultimoError = ErrorDePaso{
            *fecha, rs["ErrorNumero"].esNull() ? 0 : rs["ErrorNumero"].aLargo(),
            rs["ErrorDescripcion"].textoONulo(),
            static_cast<PasoCiclo>(rs["ErrorPaso"].esNull() ? 0 : rs["ErrorPaso"].aLargo())};
    }
    e.pasoFallido = rs["PasoFallido"].aBooleano();
    if (!rs["SalidaId"].esNull()) e.salidaId = rs["SalidaId"].aLargo();
    e.salidaVista = fechaDe(rs["SalidaVista"]);
    e.pasadaDetenida = fechaDe(rs["PasadaDetenida"]);
    return e;
}

void guardarEstadoSincronizacion(Conexion& conexion, const EstadoSincronizacion& e) {
    Transaccion transaccion(conexion);
    asegurarFila(conexion);
    const ErrorDePaso* error = e.ultimoError ? &*e.ultimoError : nullptr;
    conexion.ejecutar(
        "UPDATE ESTADO_SINCRONIZADOR SET UltimoGetData = ?, UltimoSetData = ?, "
        "UltimaAplicacion = ?, ErrorFecha = ?, ErrorNumero = ?, ErrorDescripcion = ?, "
        "ErrorPaso = ?, PasoFallido = ?, SalidaId = ?, SalidaVista = ? WHERE Id = 1",
        {comoFecha(e.getData), comoFecha(e.setData), comoFecha(e.aplicacion),
         error ? Variante::fecha(error->fecha) : Variante::nulo(),
         error ? Variante(static_cast<int32_t>(error->numero)) : Variante::nulo(),
         error ? Variante(error->descripcion) : Variante::nulo(),
         error ? Variante(static_cast<int32_t>(error->paso)) : Variante::nulo(),
         Variante(e.pasoFallido),
         e.salidaId ? Variante(static_cast<int32_t>(*e.salidaId)) : Variante::nulo(),
         comoFecha(e.salidaVista)},
        UsoParametros::Literal);
    transaccion.confirmar();
}

void guardarPasadaDetenida(Conexion& conexion, const std::optional<double>& desde) {
    asegurarFila(conexion);
    conexion.ejecutar("UPDATE ESTADO_SINCRONIZADOR SET PasadaDetenida = ? WHERE Id = 1",
                      {comoFecha(desde)}, UsoParametros::Literal);
}

double anotarSalidaVista(Conexion& conexion, long id, double fecha) {
    Transaccion transaccion(conexion);
    const EstadoSincronizacion e = leerEstadoSincronizacion(conexion);
    if (e.salidaId == id && e.salidaVista) return *e.salidaVista;
    asegurarFila(conexion);
    conexion.ejecutar("UPDATE ESTADO_SINCRONIZADOR SET SalidaId = ?, SalidaVista = ? WHERE Id = 1",
                      {Variante(static_cast<int32_t>(id)), Variante::fecha(fecha)},
                      UsoParametros::Literal);
    transaccion.confirmar();
    return fecha;
}
