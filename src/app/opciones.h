// The command line of the program: which options it takes, their defaults, and the text of
// --help. Bad input is an error with a message for the person who typed it.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/preparacion_sucursal.h"

inline constexpr const char* kHostPorDefecto = "192.168.1.20";
inline constexpr uint16_t kPuertoPorDefecto = 80;
inline constexpr uint16_t kPuertoTlsPorDefecto = 443;
// Minutes without a successful exchange with the server after which --estado says the branch is
// behind: a cycle takes seconds, and at most about 90 s while exchanges wait out dead connections.
inline constexpr long kRetrasoMaximoPorOmision = 10;

// The central server, and whether the exchange goes over TLS; `ca` is the PEM file of the
// authority its certificate is checked against (the system's authorities when empty).
struct Servidor {
    std::string host = kHostPorDefecto;
    uint16_t puerto = kPuertoPorDefecto;
    bool tls = false;
    std::string ca;
};

struct Opciones {
    bool sinVentana = false;
    Servidor servidor;
    std::optional<std::string> carpeta;    // where "Acceso" is read
    long ciclos = 0;                       // full cycles before ending; 0 runs without end
    std::optional<int> intervalo;          // milliseconds between ticks
    bool ritmoEstricto = false;            // one step per tick, even with a backlog
    bool alIniciarSesion = false;          // started by the desktop's autostart entry
    std::optional<std::string> crearBase;  // create this database and end
    bool estado = false;                   // say how the branch stands and end
    bool json = false;                     // ... as one JSON object
    std::optional<long> retrasoMaximo;     // ... behind after these minutes without an exchange
    std::optional<long> reintentar;        // put this set-aside entry back (0: every one)
    std::optional<long> descartar;         // end this entry for good
    // Write these settings of the branch (none: only say what is missing) and end.
    std::optional<DatosSucursal> preparar;
    bool version = false;
    bool ayuda = false;
};

class ErrorOpciones : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// HOST, HOST:PUERTO or [IPv6]:PUERTO, each after "http://" (the same) or "https://" (TLS, port
// 443 when none is given) and before an optional "/".
Servidor leerServidor(const std::string& texto);

// The arguments after the program's name; `servidorEntorno` and `caEntorno` are the values of
// the environment variables SINCRONIZADOR_SERVIDOR and SINCRONIZADOR_CA (nullptr when unset),
// which --servidor and --ca override.
Opciones analizarOpciones(const std::vector<std::string>& argumentos, const char* servidorEntorno,
                          const char* caEntorno = nullptr);

const char* textoAyuda();
