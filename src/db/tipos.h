// The records the lookups fill and the handlers take: a third party with its branches, a chat
// message. A record that was not found is all empty (numbers 0, texts empty, flags False, dates 0).
#pragma once

#include <string>
#include <utility>
#include <vector>

struct tipoSucursal {
    long idTercero = 0;
    std::string tercero;
    std::string idSyA;
    std::string Nombre;
    std::string Direccion;
    std::string Telefono;
    std::string NombreMunicipio;
    std::string NombreDpto;
    std::string Codigo;
};

struct tipoTercero {
    long IdTercero = 0;
    std::string IdDocumento;
    std::string Nombre;
    std::string representante;
    std::string TipoDocumento;
    std::string Persona;
    bool GranContribuyente = false;
    bool Autorretenedor = false;
    std::string regimen;
    std::string Direccion;
    std::string Ciudad;
    std::string Telefono1;
    std::string Telefono2;
    std::string Mail;
    double Sangre = 0;
    std::string Comentarios;
    double FNacimiento = 0;  // dates as serial day numbers
    double FIngreso = 0;
    double FRetiro = 0;
    bool SyA = false;
    std::string idCliente;
    bool Proveedor = false;
    bool cliente = false;
    bool empleado = false;
    bool Socio = false;
    bool Otro = false;
    std::vector<tipoSucursal> sucursales;
};

struct tipoProducto {
    std::string NombreProducto;
    double PrecioUnidad = 0;  // tax included
    std::string Negocio;
    std::string Categoria;
    long CodigoAB = 0;        // 0: not found
    int ImpX = 0;             // number of the tax setting
    double ImpVr = 0;         // tax contained in one unit's price
    std::string descripcion;  // tax label
    std::string CodigoBarras;
};

struct tipoInsumo {
    std::string Codigo;
    std::string Nombre;
    int Inventario = 0;
    std::string Tipo;
    std::string Categoria;
    std::string Padre;
    std::string Medida;
    double Cantidad = 0;
    double Stock = 0;
    double StockMx = 0;
    double UInvF = 0;  // serial day number
    double UInvC = 0;
    bool EsProducto = false;
    double CostoEstimado = 0;
    double Costo = 0;
    std::string Grupo;
};

// A message of the MENSAJE table, as the message list gives it.
class clsMensaje {
public:
    long getId() const { return id_; }
    void setId(long id) { id_ = id; }
    const std::string& getMensaje() const { return mensaje_; }
    void setMensaje(std::string mensaje) { mensaje_ = std::move(mensaje); }
    const std::string& getOrigen() const { return origen_; }
    void setOrigen(std::string origen) { origen_ = std::move(origen); }
    const std::string& getDestino() const { return destino_; }
    void setDestino(std::string destino) { destino_ = std::move(destino); }
    double Fecha() const { return fecha_; }  // a serial day number
    void setFecha(double fecha) { fecha_ = fecha; }

private:
    long id_ = 0;
    std::string mensaje_;
    std::string origen_;
    std::string destino_;
    double fecha_ = 0;
};
