// Two nodes, by default branches 00001 and 00002 of client 900123456, and the reference relay on
// this machine, each node started as the program starts it, its timer stopped: a test runs cycles.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "apoyo/filas_de_texto.h"
#include "apoyo/regional_por_defecto.h"
#include "nodo_prueba.h"
#include "servidor/almacen_compartido.h"
#include "servidor/almacen_sqlite.h"
#include "servidor/servidor_central.h"

// A relay that takes the nodes without keys and hands out again at once what was not
// acknowledged.
AjustesServicio ajustesAbiertos();

class DosSucursales : public RegionalPorDefecto {
  protected:
    explicit DosSucursales(DatosNodo nodo1 = {}, DatosNodo nodo2 = {.sucursal = "00002"},
                           AjustesServicio ajustes = ajustesAbiertos());
    // The relay listens on loopback and the nodes reach it in plain text.
    void SetUp() override;
    // Makes both branches and starts their nodes, which reach the relay as `servidor` says.
    void arrancarNodos(const Servidor& servidor);

    // One full cycle of the node: getData, setData, apply and purge.
    static void ciclo(Sincronizador& nodo);
    // The database file of the branch in `carpeta`.
    static std::string rutaBase(const CarpetaTemporal& carpeta);
    // The rows a query returns on that branch's database, read through our layer.
    static Filas consultar(const CarpetaTemporal& carpeta, const std::string& sql);
    static long filasEnCola(const CarpetaTemporal& carpeta);
    // A data row of the queue from `origen` to `destino` (Servicio 2, Funcion 'A'), its fields
    // Campo1, Campo2, ... as given, as the point of sale queues it.
    static void encolar(DAO_Conexion& dao, const std::string& origen, const std::string& destino,
                        int tabla, const std::vector<std::string>& campos);

    CarpetaTemporal carpeta1, carpeta2;
    double desfase = 0;  // how far the relay's clock is ahead of the system's, in seconds
    AlmacenSqlite sqlite{""};
    AlmacenCompartido almacen{sqlite};  // the test's, the relay's and the admin's threads use it
    ServicioCentral servicio;
    ServidorCentral central{servicio};
    InterfazGrabadora interfaz1, interfaz2;
    std::unique_ptr<Sincronizador> sucursal1, sucursal2;

  private:
    static std::unique_ptr<Sincronizador> arrancar(const CarpetaTemporal& carpeta,
                                                   const DatosNodo& datos,
                                                   InterfazGrabadora& interfaz,
                                                   const Servidor& servidor);

    DatosNodo datos1_, datos2_;
};
