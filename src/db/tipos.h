// The records the lookups fill and the handlers take: a third party with its branches. A record
// that was not found is all empty (numbers 0, texts empty, flags False, dates 0).
#pragma once

#include <string>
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
