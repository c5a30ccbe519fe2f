#include <string>

#include "comun/numeros.h"
#include "db/dao_conexion.h"
#include "db/error_aplicacion.h"
#include "db/fila_cola.h"

namespace {

const char* const kSeleccion =
    "SELECT * FROM COMUNICACIONES WHERE FUNCION <> 'X' AND DESTINO = ? "
    "AND (Tabla <> 23 and Tabla <> 27) ORDER BY TABLA, id";

constexpr long kIntentosPorDefecto = 3;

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

FalloSincronizacion falloDe(const FilaCola& fila, const ErrorNumerado* error = nullptr) {
    FalloSincronizacion f;
    f.etapa = EtapaError::aplicacion;
    f.idCola = fila.id();
    f.idServidor = fila.texto(40);
    f.tabla = fila.tabla();
    f.origen = fila.origen();
    if (error) {
        f.numero = error->numero();
        f.descripcion = error->descripcion();
    }
    return f;
}

}  // namespace

// They end the pass as any error does, but never count towards setting a row aside.
bool DAO_Conexion::fallaPasajera(const ErrorNumerado& e) {
    switch (e.numero()) {
        case 3218:  // locked or busy: the point of sale holds the database
        case 3026:  // not enough space on disk
        case 3027:  // read-only
        case 3043:  // disk or network error
        case kSinMesaDomicilio:
            return true;
        default:
            return false;
    }
}

long DAO_Conexion::intentosPermitidos() {
    const std::optional<double> valor = leerNumero(getVariableEntorno("Intentos Sincronizador"));
    if (!valor || *valor < 1 || *valor != redondearPar(*valor) || *valor > 1000000)
        return kIntentosPorDefecto;
    return static_cast<long>(*valor);
}

void DAO_Conexion::aplicarComunicacion() {
    const std::string nodo = getSyASys();
    Recordset rs = Query(kSeleccion, {Variante(nodo)});
    if (RsVacio(rs)) return;
    const std::set<long> apartadas = errores_.filasApartadas();
    const long permitidos = intentosPermitidos();
    continuarEnError_ = false;
    try {
        for (; !rs.Eof(); rs.MoveNext()) {
            const FilaCola fila(rs);
            if (!apartadas.contains(fila.id())) aplicarEnTransaccion(fila, permitidos);
        }
    } catch (...) {
        continuarEnError_ = false;
        filaEnCurso_ = nullptr;
        throw;
    }
    continuarEnError_ = false;
    filaEnCurso_ = nullptr;
    CerrarRs(rs);
}

// A row's changes, the rows it queues and its mark are committed together: a row is applied
// whole or not at all, and a process stopped at any moment applies no row twice. A row that
// fails is rolled back first; the messages it raised are shown after.
void DAO_Conexion::aplicarEnTransaccion(const FilaCola& fila, long permitidos) {
    filaEnCurso_ = &fila;
    const EntradaTabla* entrada = fila.servicio() == 1 ? nullptr : entradaDe(fila.tabla());
    if (entrada && entrada->pendiente) {
        interfaz_.consola("Fila " + std::to_string(fila.id()) + ": la Tabla " +
                          std::to_string(fila.tabla()) + " aun no se aplica; queda pendiente");
        return;
    }
    avisarAntesDeAplicar(fila);  // a person may take a while: no write lock is held meanwhile
    try {
        prepararEscritura();
        conexion_.iniciarTransaccion();
        aplicarFila(fila);
        marcarAplicada(fila);
        errores_.olvidar(falloDe(fila));
        conexion_.confirmarTransaccion();
    } catch (const ErrorNumerado& e) {
        conexion_.revertirTransaccion();
        if (e.numero() == 3026) liberarDiario();
        mostrarAvisosPendientes();
        if (!apartarSiNoSeCura(fila, e, permitidos))
            throw ErrorAplicacion(fila.id(), fila.tabla(), e);
        filasAvisadas_.erase(fila.id());
        return;
    } catch (...) {
        conexion_.revertirTransaccion();
        mostrarAvisosPendientes();
        throw;
    }
    mostrarAvisosPendientes();
    filasAvisadas_.erase(fila.id());
}

bool DAO_Conexion::apartarSiNoSeCura(const FilaCola& fila, const ErrorNumerado& error,
                                     long permitidos) {
    if (fallaPasajera(error)) return false;
    const FalloSincronizacion fallo = falloDe(fila, &error);
    long intentos = 0;
    try {
        intentos = errores_.anotarFallo(fallo);
        if (intentos < permitidos) return false;
        errores_.apartar(fallo);
    } catch (const ErrorNumerado&) {
        return false;  // not recorded: the row stays pending and stops the pass as before
    }
    interfaz_.consola("Fila " + std::to_string(fila.id()) + " (Tabla " +
                      std::to_string(fila.tabla()) + ") apartada tras " + std::to_string(intentos) +
                      " intentos: error " + std::to_string(error.numero()) + ": " +
                      error.descripcion());
    return true;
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

// A skipped step is recorded with the row, in the row's own transaction: what the row did not
// store is visible once the row is marked. When the record cannot be written, the step's error
// ends the row instead.
bool DAO_Conexion::paso(const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const ErrorNumerado& e) {
        // A failure that made the database give up the row's transaction cannot be skipped.
        if (!continuarEnError_ || !conexion_.enTransaccion() || !filaEnCurso_) throw;
        try {
            errores_.anotarOmitido(falloDe(*filaEnCurso_, &e));
        } catch (const ErrorNumerado&) {
            throw e;
        }
        interfaz_.consola("Fila " + std::to_string(filaEnCurso_->id()) +
                          ": se omite un paso con error " + std::to_string(e.numero()) + ": " +
                          e.descripcion());
        return false;
    }
}

void DAO_Conexion::avisar(const std::string& texto) {
    if (!conexion_.enTransaccion()) {
        interfaz_.mensaje(texto);
        return;
    }
    if (!avisosMostrados_.contains(texto)) avisosPendientes_.push_back(texto);
}

void DAO_Conexion::mostrarAvisosPendientes() {
    std::vector<std::string> avisos;
    avisos.swap(avisosPendientes_);
    for (const std::string& texto : avisos) {
        if (!avisosMostrados_.insert(texto).second) continue;
        interfaz_.mensaje(texto);
    }
}
