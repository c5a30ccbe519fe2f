// The records the lookups fill and the handlers take: a third party with its branches, a product,
// a supply, an order line and its side dishes, a chat message. A record that was not found is all
// empty (numbers 0, texts empty, flags False, dates 0).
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

// One order line as the delivery orders build it before it is stored in Comandas.
struct clsComandas {
    long idComandServer = 0;
    double Cantidad = 0;
    std::string CodigoAB;
    std::string idMesa;
    long id = 0;
    std::string NombreProducto;
    double valor = 0;  // line total
    double Fecha = 0;  // business date, serial day number
    std::string Hora;
    std::string Mesero;
    std::string nick;
    std::string Especie;
    std::string Estado;
    std::string IdFactura;
    std::string Concepto;
    std::string ok;
    std::string despCoc;
    std::string desp;
    int IdProducto = 0;   // minute of the business day the line was taken
    std::string Detalle;  // note for the kitchen
    std::string Detalle1;
    std::string Detalle2;
    int Tdc = 0;
    int Tdm = 0;
    std::string Negocio;
    std::string ImpX;  // tax label
    double ImpVr = 0;  // tax of the line (currency)
    double BImp = 0;   // taxable base of the line (currency)
    std::string tercero;
    std::string CodigoC;
};

// One side dish of an order line: a supply served with the product.
struct clsAcompanamientos {
    long id = 0;
    long idComanda = 0;
    long CodigoProducto = 0;        // the product the side dish belongs to
    long CodigoAcompanamiento = 0;  // Insumos code of the side dish
    double Cantidad = 0;            // the order line's quantity
    double Costo = 0;
    int fila = 0;
    std::string Insumo;
    std::string Producto;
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
