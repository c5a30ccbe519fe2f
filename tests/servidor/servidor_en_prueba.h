// A central relay listening on a free loopback port, its store in a temporary folder, and a real
// TCP client that talks to it from another thread while the test's event loop serves it.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apoyo/base_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "apoyo/regional_por_defecto.h"
#include "servidor/servidor_central.h"

// What the client got: the bytes, whether the server closed, and in how many reads.
struct Intercambio {
    std::string bytes;
    bool cerrada = false;
    int lecturas = 0;
};

// A record of a getData answer: member name -> text, and the member names in order.
struct Registro {
    std::map<std::string, std::string> valores;
    std::vector<std::string> nombres;
    const std::string& operator[](const std::string& nombre) const { return valores.at(nombre); }
};

inline const std::string kNodoA = "90012345600001";
inline const std::string kNodoB = "90012345600002";
inline const std::string kNodoC = "90012345600003";

// A queue row as the node's writer sends it: every member a string, Campo1 .. Campo40.
std::string filaJson(long id, const std::string& servicio, const std::string& tabla,
                     const std::string& origen, const std::string& destino,
                     const std::vector<std::string>& campos = {});
// The receipt a node sends for the record `idCentral` it stored.
std::string acuseJson(long id, const std::string& nodo, const std::string& idCentral);
// A request of the exchange, composed as the node composes it (no "dato" when it is empty).
std::string peticionNodo(const std::string& r, const std::string& idSyA,
                         const std::string& dato = "");

class ServidorEnPrueba : public RegionalPorDefecto {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the relay again with these settings, over the same store.
    void reiniciar(const AjustesServicio& ajustes);

    // Sends the bytes and reads until the server closes or `espera` has passed.
    Intercambio intercambiar(const std::string& bytes,
                             std::chrono::milliseconds espera = std::chrono::seconds(10));
    // setData of these rows from `nodo`: the "valor" of each confirmation.
    std::vector<std::string> enviar(const std::string& nodo, const std::vector<std::string>& filas);
    // getData for `nodo`: the records handed out.
    std::vector<Registro> recibir(const std::string& nodo);
    // The rows of the store, read through a connection of the test's own.
    Filas filasDelAlmacen(const std::string& sql);
    std::string rutaAlmacen() const;

    CarpetaTemporal carpeta;
    std::unique_ptr<AlmacenCentral> almacen;
    std::unique_ptr<ServicioCentral> servicio;
    std::unique_ptr<ServidorCentral> servidor;
    std::vector<std::string> bitacora;
};

// The status code and the "dato" value of an answer, read as the node reads them.
int codigoDe(const Intercambio& i);
std::string datoDe(const Intercambio& i);
