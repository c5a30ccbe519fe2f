// The threads that serve the relay's requests beside its event loop: each owns a service, and so
// a connection of its own to the store, and takes the next job as soon as it is free, so that a
// slow request holds one thread and not the others. What a job hands back runs on the event
// loop's thread, where the connections live.
#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "servidor/servicio_central.h"

class TrabajadoresCentral {
  public:
    // What a job hands back to the event loop's thread once done (nothing: an empty function).
    using Continuacion = std::function<void()>;
    using Trabajo = std::function<Continuacion(ServicioCentral&)>;

    // One thread for each service; the services outlive this object. Made on the thread of the
    // event loop that runs the continuations.
    explicit TrabajadoresCentral(const std::vector<ServicioCentral*>& servicios);
    // Calls terminar().
    ~TrabajadoresCentral();
    TrabajadoresCentral(const TrabajadoresCentral&) = delete;
    TrabajadoresCentral& operator=(const TrabajadoresCentral&) = delete;

    // Queues the job for the first free thread (first come, first served). A job that raises
    // hands nothing back.
    void encargar(Trabajo trabajo);
    // Lets the threads finish the jobs in hand and drops those still waiting (and any queued
    // later): their continuations never run. Once it returns no thread runs; a second call does
    // nothing.
    void terminar();
    std::size_t hilos() const { return hilos_.size(); }

  private:
    void atender(ServicioCentral& servicio);

    QObject receptor_;  // the continuations are posted to it, on its thread
    std::mutex mutex_;
    std::condition_variable aviso_;
    std::deque<Trabajo> cola_;
    bool terminar_ = false;
    std::vector<std::thread> hilos_;
};
