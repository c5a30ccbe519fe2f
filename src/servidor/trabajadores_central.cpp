#include "servidor/trabajadores_central.h"

TrabajadoresCentral::TrabajadoresCentral(const std::vector<ServicioCentral*>& servicios) {
    for (ServicioCentral* servicio : servicios)
        hilos_.emplace_back([this, servicio] { atender(*servicio); });
}

TrabajadoresCentral::~TrabajadoresCentral() {
    terminar();
}

void TrabajadoresCentral::terminar() {
    {
        std::lock_guard<std::mutex> cerrojo(mutex_);
        terminar_ = true;
        cola_.clear();
    }
    aviso_.notify_all();
    for (std::thread& hilo : hilos_)
        if (hilo.joinable()) hilo.join();
}

void TrabajadoresCentral::encargar(Trabajo trabajo) {
    {
        std::lock_guard<std::mutex> cerrojo(mutex_);
        cola_.push_back(std::move(trabajo));
    }
    aviso_.notify_one();
}

void TrabajadoresCentral::atender(ServicioCentral& servicio) {
    for (;;) {
        Trabajo trabajo;
        {
            std::unique_lock<std::mutex> cerrojo(mutex_);
            aviso_.wait(cerrojo, [this] { return terminar_ || !cola_.empty(); });
            if (terminar_) return;
            trabajo = std::move(cola_.front());
            cola_.pop_front();
        }
        Continuacion continuacion;
        try {
            continuacion = trabajo(servicio);
        } catch (...) {
            continue;  // the service answers its own failures; this is the last guard
        }
        if (continuacion)
            QMetaObject::invokeMethod(&receptor_, std::move(continuacion), Qt::QueuedConnection);
    }
}
