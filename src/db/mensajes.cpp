#include "comun/fechas.h"
#include "db/dao_conexion.h"

namespace {

// The date of a message row that holds none.
const double kFechaSinFecha = *serialDeFecha({2000, 1, 1});

clsMensaje mensajeDe(Recordset& rs) {
    clsMensaje m;
    m.setId(rs["id"].aLargo());
    m.setMensaje(rs["Mensaje"].textoONulo());
    m.setOrigen(rs["Origen"].texto());
    const Variante& fecha = rs["Fecha"];
    m.setFecha(fecha.esFecha() ? fecha.aFecha() : kFechaSinFecha);
    return m;
}

}  // namespace

void DAO_Conexion::setMensaje(const std::string& mensaje) {
    const std::string nodo = ValidarSql(getSyASys());
    const std::string texto = ValidarSql(mensaje);
    comando("INSERT INTO MENSAJE(mensaje, destino, origen, PRIORIDAD) VALUES ('" + texto +
            "', 'SERVIDOR', 'LOCAL', -2)");
    comando(
        "INSERT INTO COMUNICACIONES(Servicio, Tabla, Origen, Destino, Funcion, Campo1, Campo2, "
        "Campo3, Campo4) VALUES (2, 14, '" +
        nodo + "', '" + kServidorCentral + "', 'A', '" + texto + "', 'CHAT', 'LOCAL', 1)");
}

std::vector<clsMensaje> DAO_Conexion::getListaMensajes() {
    std::vector<clsMensaje> lista;
    Recordset rs = Query("SELECT TOP 15 * FROM MENSAJE WHERE PRIORIDAD = -2 ORDER by ID DESC ");
    for (; !rs.Eof(); rs.MoveNext()) lista.push_back(mensajeDe(rs));
    CerrarRs(rs);
    interfaz_.procesarEventos();
    return lista;
}

void DAO_Conexion::setEMailSoporte(const std::string& primero, const std::string& mensaje,
                                   const std::string& tercero) {
    if (mensaje.empty()) return;
    setSolicitud(20, {primero, mensaje, getNombreCliente(), tercero});
}

void DAO_Conexion::setSolicitud(int tabla, const std::vector<std::string>& valores) {
    std::string columnas = "INSERT INTO COMUNICACIONES(ORIGEN, DESTINO, SERVICIO, TABLA ";
    std::string lista = ") VALUES ('" + ValidarSql(getSyASys()) + "', '" + kServidorCentral +
                        "', 4, " + std::to_string(tabla) + " ";
    for (size_t i = 0; i < valores.size(); ++i) {
        columnas += ", Campo" + std::to_string(i + 1);
        lista += ", '" + ValidarSql(valores[i]) + "' ";
    }
    comando(columnas + lista + ") ");
}
