#include <string>

#include "ado/punto_de_guardado.h"
#include "comun/numeros.h"
#include "db/dao_conexion.h"
#include "db/error_aplicacion.h"
#include "db/fila_cola.h"
#include "db/grupo_de_escritura.h"

namespace {

const char* const kSeleccion =
    "SELECT * FROM COMUNICACIONES WHERE FUNCION <> 'X' AND DESTINO = ? "
    "AND (Tabla <> 23 and Tabla <> 27) ORDER BY TABLA, id";

constexpr long kIntentosPorDefecto = 3;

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

// What one pass keeps while it runs. It lives on the pass's stack: nothing of it outlives the
// pass, and every pass starts without continue-on-error mode.
struct DAO_Conexion::PasadaAplicacion {
    long permitidos = 0;
    bool continuarEnError = false;
    const FilaCola* fila = nullptr;  // the row being applied
    long aplicadas = 0;              // rows applied so far, in this pass
    long confirmadas = 0;            // of them, committed

    struct Activa {  // the pass reachable from the appliers while it runs
        Activa(DAO_Conexion& dao, PasadaAplicacion& pasada) : dao_(dao) { dao.pasada_ = &pasada; }
        ~Activa() { dao_.pasada_ = nullptr; }
        DAO_Conexion& dao_;
    };
};

bool DAO_Conexion::aplicarComunicacion() {
    const std::string nodo = getSyASys();
    Recordset rs = Query(kSeleccion, {Variante(nodo)});
    if (RsVacio(rs)) return false;
    const std::set<long> apartadas = errores_.filasApartadas();
    PasadaAplicacion pasada{intentosPermitidos()};
    const PasadaAplicacion::Activa activa(*this, pasada);
    const auto inicio = std::chrono::steady_clock::now();
    GrupoDeEscritura grupo(conexion_, ultimoGrupo_);
    for (; !rs.Eof(); rs.MoveNext()) {
        const FilaCola fila(rs);
        if (apartadas.contains(fila.id())) continue;
        if (!grupo.abierto() && std::chrono::steady_clock::now() - inicio >= kDuracionPasada)
            return true;  // the rest waits for the next pass: others get their turn meanwhile
        aplicarEnGrupo(fila, grupo);
    }
    confirmarGrupo(grupo);
    CerrarRs(rs);
    return false;
}

// A row's changes, the rows it queues and its mark are written under one savepoint in the
// group's transaction: a row is applied whole or not at all, and a process stopped at any moment
// applies no row twice. A row that fails is undone alone; the group's other rows are committed
// before the pass stops, and the messages it raised are shown after the commit.
void DAO_Conexion::aplicarEnGrupo(const FilaCola& fila, GrupoDeEscritura& grupo) {
    pasada_->fila = &fila;
    if (filaConAviso(fila)) {
        confirmarGrupo(grupo);  // no message box while the write lock is held
        avisarAntesDeAplicar(fila);
    }
    if (!grupo.abierto()) {
        try {
            prepararEscritura();
            grupo.abrir();
        } catch (const ErrorNumerado& e) {
            throw ErrorAplicacion(fila.id(), fila.tabla(), e);  // the point of sale holds it
        }
    }
    try {
        PuntoDeGuardado unidad(conexion_);
        aplicarFila(fila);
        marcarAplicada(fila);
        errores_.olvidar(falloDe(fila));
        unidad.liberar();
    } catch (const ErrorNumerado& e) {
        filaFallida(fila, e, grupo);
        return;
    }
    filasAvisadas_.erase(fila.id());
    ++pasada_->aplicadas;
    avanzar(false);
    if (grupo.unidadHecha()) {
        pasada_->confirmadas = pasada_->aplicadas;
        avanzar(true);
        mostrarAvisosPendientes();
    }
}

void DAO_Conexion::avanzar(bool confirmadas) {
    if (alAvanzarPasada) alAvanzarPasada(pasada_->aplicadas, pasada_->confirmadas, confirmadas);
}

// The row was undone. Unless SQLite gave the whole group up, the failure is counted in it; the
// group is committed, and the pass stops, unless the row was set aside now.
void DAO_Conexion::filaFallida(const FilaCola& fila, const ErrorNumerado& error,
                               GrupoDeEscritura& grupo) {
    if (grupo.perdido()) {
        grupo.descartar();  // the rows before it were not committed: the next pass applies them
        if (error.numero() == 3026) liberarDiario();
        mostrarAvisosPendientes();
        throw ErrorAplicacion(fila.id(), fila.tabla(), error);
    }
    const bool apartada = apartarSiNoSeCura(fila, error, pasada_->permitidos);
    confirmarGrupo(grupo);
    if (!apartada) throw ErrorAplicacion(fila.id(), fila.tabla(), error);
    filasAvisadas_.erase(fila.id());
}

void DAO_Conexion::confirmarGrupo(GrupoDeEscritura& grupo) {
    try {
        const bool habia = grupo.abierto();
        grupo.confirmar();
        if (habia && pasada_->confirmadas != pasada_->aplicadas) {
            pasada_->confirmadas = pasada_->aplicadas;
            avanzar(true);
        }
    } catch (const ErrorNumerado& e) {
        if (e.numero() == 3026) liberarDiario();
        mostrarAvisosPendientes();
        throw ErrorAplicacion(filaEnCurso(), pasada_ && pasada_->fila ? pasada_->fila->tabla() : 0,
                              e);
    }
    mostrarAvisosPendientes();
}

void DAO_Conexion::entrarEnModoContinuar() {
    if (pasada_) pasada_->continuarEnError = true;
}

long DAO_Conexion::filaEnCurso() const {
    return pasada_ && pasada_->fila ? pasada_->fila->id() : 0;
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

// The table codes: the local table each code is applied to (opened as an updatable set for its
// applier) and the applier. A code that is not here is not applied; its rows are only marked.
const DAO_Conexion::EntradaTabla* DAO_Conexion::entradaDe(int tabla) {
    static const EntradaTabla kTablas[] = {
        {1, "Insumos", &DAO_Conexion::aplicarInsumo},
        {2, "Productos", &DAO_Conexion::aplicarProducto},
        {3, "Rzs", &DAO_Conexion::aplicarReceta},
        {7, "rVent", &DAO_Conexion::copiaRVent},
        {8, "MovInv", &DAO_Conexion::copiaPosicional},
        {11, "CxPg", &DAO_Conexion::copiaPosicional},
        {12, "Terceros", &DAO_Conexion::aplicarTercero},
        {13, "SucYAgen", &DAO_Conexion::aplicarSucursal},
        {14, "Mensaje", &DAO_Conexion::copiaMensaje},
        {16, "MovInvHoy", &DAO_Conexion::aplicarMovimiento},
        {22, "Comandas", &DAO_Conexion::aplicarDomicilio},
        {24, "ConGen", &DAO_Conexion::copiaPosicional},
        {25, "Pw", &DAO_Conexion::aplicarUsuario},
        {111, "CxPg", &DAO_Conexion::aplicarCredito},
    };
    for (const auto& e : kTablas)
        if (e.tabla == tabla) return &e;
    return nullptr;
}

void DAO_Conexion::aplicarFila(const FilaCola& fila) {
    if (fila.servicio() == 1) return;  // catalogue requests are only marked
    const EntradaTabla* entrada = entradaDe(fila.tabla());
    if (!entrada) return;
    Recordset destino = QueryUpdate(entrada->destino);
    (this->*entrada->aplicador)(fila, destino);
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
bool DAO_Conexion::pasoHecho(const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const ErrorNumerado& e) {
        // A failure that made the database give up the row's transaction cannot be skipped.
        if (!pasada_ || !pasada_->continuarEnError || !pasada_->fila || !conexion_.enTransaccion())
            throw;
        try {
            errores_.anotarOmitido(falloDe(*pasada_->fila, &e));
        } catch (const ErrorNumerado&) {
            throw e;
        }
        interfaz_.consola("Fila " + std::to_string(pasada_->fila->id()) +
                          ": se omite un paso con error " + std::to_string(e.numero()) + ": " +
                          e.descripcion());
        return false;
    }
}

void DAO_Conexion::guardarCampo(Recordset& rs, std::string_view columna, const Variante& valor) {
    paso([&] { rs.Fields(columna).setValue(valor); });
}

void DAO_Conexion::guardarCampo(Recordset& rs, std::string_view columna,
                                const std::function<Variante()>& valor) {
    paso([&] { rs.Fields(columna).setValue(valor()); });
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
