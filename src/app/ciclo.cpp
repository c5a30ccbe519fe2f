#include "app/ciclo.h"

#include "app/informe_error.h"

CicloSincronizacion::CicloSincronizacion(EstadoSincronizador& estado, Intercambio& intercambio,
                                         DAO_Conexion& gConexion, Interfaz& interfaz,
                                         clsSystray& SysTray, RegistroEstado& registro,
                                         QObject* parent)
    : QObject(parent),
      estado_(estado),
      intercambio_(intercambio),
      gConexion_(gConexion),
      interfaz_(interfaz),
      SysTray_(SysTray),
      registro_(registro) {
    timerOps_.setInterval(kIntervalo);
    connect(&timerOps_, &QTimer::timeout, this, &CicloSincronizacion::timerOps_Timer);
    connect(&intercambio_, &Intercambio::esperaTerminada, this, [this] { pasoEnCurso_ = false; });
    connect(&intercambio_, &Intercambio::intercambioTerminado, this,
            [this] { pasoTerminado(intercambio_.loteLleno()); });
}

void CicloSincronizacion::timerOps_Timer() {
    // A tick that arrives while a step is still running (its request waits for the
    // connection) starts no second step.
    if (estado_.ocupado || pasoEnCurso_) {
        contarTickOcupado();
        return;
    }
    const PasoCiclo paso = estado_.estado;
    pasoEnCurso_ = true;
    emit pasoIniciado(static_cast<int>(paso));
    estado_.ticksOcupado = 0;
    correrPaso(paso);
    estado_.estado = siguiente(paso);
    pasoEnCurso_ = intercambio_.esperandoConexion();
    const bool aplicacion = paso == PasoCiclo::aplicacion;
    if (aplicacion) emit cicloCompletado();
    // A step that opened no connection has ended already (the apply pass, nothing to send).
    if (!pasoEnCurso_ && !estado_.ocupado) pasoTerminado(aplicacion && aplicacionDejoFilas_);
}

PasoCiclo CicloSincronizacion::siguiente(PasoCiclo paso) {
    switch (paso) {
        case PasoCiclo::getData:
            return PasoCiclo::setData;
        case PasoCiclo::setData:
            return PasoCiclo::aplicacion;
        case PasoCiclo::aplicacion:
            break;
    }
    return PasoCiclo::getData;
}

void CicloSincronizacion::pasoTerminado(bool lleno) {
    if (!drenaje_) return;
    if (lleno) {
        drenando_ = true;
        pasosSinLote_ = 0;
    } else if (drenando_ && ++pasosSinLote_ >= 3) {
        drenando_ = false;  // a whole cycle moved no full batch: back to the timer's pace
    }
    if (!drenando_ || !timerOps_.isActive()) return;
    QTimer::singleShot(0, this, [this] {
        if (!estado_.ocupado && !pasoEnCurso_ && timerOps_.isActive()) timerOps_Timer();
    });
}

void CicloSincronizacion::contarTickOcupado() {
    if (++estado_.ticksOcupado <= kTicksOcupado) return;
    estado_.ticksOcupado = 0;
    if (pasoEnCurso_) {
        intercambio_.abandonarEspera();
    } else {
        estado_.ocupado = false;
        intercambio_.abandonarRespuesta();
    }
}

void CicloSincronizacion::correrPaso(PasoCiclo paso) {
    switch (paso) {
        case PasoCiclo::getData:
            protegido(paso, [this] { intercambio_.solicitarDatos(); });
            break;
        case PasoCiclo::setData:
            protegido(paso, [this] { intercambio_.enviarDatos(""); });
            break;
        case PasoCiclo::aplicacion:
            // The purge runs even after a failed apply pass: what it deletes was confirmed or
            // applied before, and the failed row stays for the next cycle.
            aplicacionDejoFilas_ = false;
            const bool aplicada = protegido(PasoCiclo::aplicacion, [this] {
                aplicacionDejoFilas_ = gConexion_.aplicarComunicacion();
            });
            if (protegido(PasoCiclo::aplicacion, [this] { limpiarEnviados(); }) && aplicada)
                registro_.exito(PasoCiclo::aplicacion);
            break;
    }
}

void CicloSincronizacion::limpiarEnviados() {
    gConexion_.eliminarEnviados();
}

bool CicloSincronizacion::protegido(PasoCiclo paso, const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        informarError(interfaz_, SysTray_, e);
        registro_.fallo(paso, e);
        return false;
    }
}
