#include <string>

#include "db/dao_conexion.h"
#include "db/error_aplicacion.h"
#include "db/fila_cola.h"

namespace {

const char* const kSeleccion =
    "SELECT * FROM COMUNICACIONES WHERE FUNCION <> 'X' AND DESTINO = ? "
    "AND (Tabla <> 23 and Tabla <> 27) ORDER BY TABLA, id";

struct EntradaTabla {
    int tabla;
    const char* destino;  // the table the applier is given as an updatable set
    bool pendiente;       // its applier is still to come: the row is left as it is
};

// The table codes: which local table each code is applied to. A code that is not here is not
// applied; its rows are only marked.
const EntradaTabla kTablas[] = {
    {1, "Insumos", false},    {2, "Productos", false}, {3, "Rzs", false},
    {7, "rVent", false},      {8, "MovInv", false},    {11, "CxPg", false},
    {12, "Terceros", false},  {13, "SucYAgen", false}, {14, "Mensaje", false},
    {16, "MovInvHoy", false}, {22, "Comandas", false}, {24, "ConGen", false},
    {25, "Pw", false},        {111, "CxPg", false},
};

const EntradaTabla* entradaDe(int tabla) {
    for (const auto& e : kTablas)
        if (e.tabla == tabla) return &e;
    return nullptr;
}

}  // namespace

void DAO_Conexion::aplicarComunicacion() {
    const std::string nodo = getSyASys();
    Recordset rs = Query(kSeleccion, {Variante(nodo)});
    if (RsVacio(rs)) return;
    continuarEnError_ = false;
    try {
        for (; !rs.Eof(); rs.MoveNext()) aplicarEnTransaccion(FilaCola(rs));
    } catch (...) {
        continuarEnError_ = false;
        throw;
    }
    continuarEnError_ = false;
    CerrarRs(rs);
}

// A row's changes, the rows it queues and its mark are committed together: a row is applied
// whole or not at all, and a process stopped at any moment applies no row twice.
void DAO_Conexion::aplicarEnTransaccion(const FilaCola& fila) {
    filaEnCurso_ = fila.id();
    const EntradaTabla* entrada = fila.servicio() == 1 ? nullptr : entradaDe(fila.tabla());
    if (entrada && entrada->pendiente) {
        interfaz_.consola("Fila " + std::to_string(fila.id()) + ": la Tabla " +
                          std::to_string(fila.tabla()) + " aun no se aplica; queda pendiente");
        return;
    }
    avisarAntesDeAplicar(fila);  // a person may take a while: no write lock is held meanwhile
    conexion_.iniciarTransaccion();
    try {
        aplicarFila(fila);
        marcarAplicada(fila);
        conexion_.confirmarTransaccion();
    } catch (const ErrorNumerado& e) {
        conexion_.revertirTransaccion();
        throw ErrorAplicacion(fila.id(), fila.tabla(), e);
    } catch (...) {
        conexion_.revertirTransaccion();
        throw;
    }
}

void DAO_Conexion::aplicarFila(const FilaCola& fila) {
    if (fila.servicio() == 1) return;  // catalogue requests are only marked
    const EntradaTabla* entrada = entradaDe(fila.tabla());
    if (!entrada) return;
    static const std::pair<int, Aplicador> aplicadores[] = {
        {1, &DAO_Conexion::aplicarInsumo},     {2, &DAO_Conexion::aplicarProducto},
        {3, &DAO_Conexion::aplicarReceta},     {16, &DAO_Conexion::aplicarMovimiento},
        {7, &DAO_Conexion::copiaRVent},        {8, &DAO_Conexion::copiaPosicional},
        {11, &DAO_Conexion::copiaPosicional},  {12, &DAO_Conexion::aplicarTercero},
        {13, &DAO_Conexion::aplicarSucursal},  {14, &DAO_Conexion::copiaMensaje},
        {24, &DAO_Conexion::copiaPosicional},  {25, &DAO_Conexion::aplicarUsuario},
        {22, &DAO_Conexion::aplicarDomicilio}, {111, &DAO_Conexion::aplicarCredito},
    };
    Recordset destino = QueryUpdate(entrada->destino);
    for (const auto& [tabla, aplicador] : aplicadores)
        if (tabla == fila.tabla()) (this->*aplicador)(fila, destino);
}

// Marking is never skipped: a row whose changes were committed without its mark would be
// applied again by the next pass.
void DAO_Conexion::marcarAplicada(const FilaCola& fila) {
    const Variante id(static_cast<int32_t>(fila.id()));
    if (fila.tabla() == 0)
        comando("DELETE FROM COMUNICACIONES WHERE ID = ?", {id});
    else
        comando("UPDATE COMUNICACIONES SET FUNCION = 'X' WHERE ID = ?", {id});
}

bool DAO_Conexion::paso(const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const ErrorNumerado& e) {
        // A failure that made the database give up the row's transaction cannot be skipped.
        if (!continuarEnError_ || !conexion_.enTransaccion()) throw;
        interfaz_.consola("Fila " + std::to_string(filaEnCurso_) + ": se omite un paso con error " +
                          std::to_string(e.numero()) + ": " + e.descripcion());
        return false;
    }
}
