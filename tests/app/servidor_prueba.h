// A central server for the exchange's tests: a real TCP server on a free loopback port that
// records the bytes of each request and treats each connection by the next behaviour it was
// given (answer and close, close without data, answer in part and hold the connection, pour
// an endless answer).
#pragma once

#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class ServidorPrueba {
  public:
    struct Conducta {
        std::string respuesta;  // bytes written once the request is complete
        bool cerrar = true;     // then close; else hold the connection open
        bool chorro = false;    // after the bytes, pour data until the client closes
    };

    ServidorPrueba();

    uint16_t puerto() const { return servidor_.serverPort(); }
    // Behaviours for the coming connections, in order; once used up a connection is held
    // without an answer.
    void agregar(Conducta conducta) { conductas_.push_back(std::move(conducta)); }

    // Every complete request received, in order, byte for byte.
    const std::vector<std::string>& peticiones() const { return peticiones_; }
    int conexiones() const { return conexiones_; }
    int conexionesTerminadas() const { return conexionesTerminadas_; }

    // A loopback port on which nothing listens: connections to it are refused.
    static uint16_t puertoSinServidor();

  private:
    void atender(QTcpSocket* socket);
    void responder(QTcpSocket* socket, const Conducta& conducta);

    QTcpServer servidor_;
    std::deque<Conducta> conductas_;
    std::vector<std::string> peticiones_;
    int conexiones_ = 0;
    int conexionesTerminadas_ = 0;
};

// A port whose server never accepts and whose queue is full: a connection to it stays pending.
class ServidorSaturado {
  public:
    ServidorSaturado();
    uint16_t puerto() const { return servidor_.serverPort(); }

  private:
    QTcpServer servidor_;
    QTcpSocket relleno_;
};

// Runs the event loop until `condicion` holds (true) or 30 s have passed (false).
bool esperarHasta(const std::function<bool()>& condicion);
