// The retention of the relay's store: every so often the rows acknowledged longer ago than the
// retention are deleted, a small batch per transaction, each batch a job for the relay's threads,
// so that requests are served meanwhile and no lock is held long.
#pragma once

#include <QTimer>
#include <chrono>
#include <memory>

#include "servidor/servidor_central.h"
#include "servidor/trabajadores_central.h"

class RetiroPeriodico {
  public:
    static constexpr int kLote = 500;  // rows per transaction

    // Starts a round now and then every `intervalo`, on the threads of `trabajadores`.
    RetiroPeriodico(TrabajadoresCentral& trabajadores, ServidorCentral::Bitacora bitacora,
                    std::chrono::milliseconds intervalo = std::chrono::minutes(10));

    // Whether a round is running.
    bool enCurso() const { return enCurso_; }

  private:
    void empezar();
    void lote();
    void loteHecho(long retiradas, const std::string& error, double dias);

    TrabajadoresCentral& trabajadores_;
    ServidorCentral::Bitacora bitacora_;
    QTimer intervalo_;
    bool enCurso_ = false;
    long retiradas_ = 0;
    // A batch that ends after this object is gone finds it expired and does nothing.
    std::shared_ptr<int> vivo_ = std::make_shared<int>(0);
};
