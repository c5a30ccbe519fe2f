#include "db/preparacion_sucursal.h"

#include <algorithm>
#include <cmath>

#include "ado/transaccion.h"
#include "comun/fechas.h"
#include "comun/regional.h"
#include "comun/reloj.h"
#include "db/dao_conexion.h"

namespace {

const char* const kRegistroDeControl = "Registro de Control";

struct Ajuste {
    const char* nombre;  // NOMBRE in XX0100
    const char* opcion;
    bool impide;
    const char* sinEl;  // what the node does without it, when it goes on
};

// The settings the node reads. Without the first three it cannot name itself nor price a
// product; the others have a default.
const Ajuste kAjustes[] = {
    {"CLAVE", "--cliente CLAVE", true, ""},
    {"Codigo Sucursales y Agencias", "--sucursal CODIGO", true, ""},
    {"REGIMEN", "--regimen REGIMEN", true, ""},
    {"Nombre Establecimiento", "--nombre TEXTO", false, "las solicitudes de soporte no lo llevan"},
    {"Numero Identificacion", "--identificacion NUMERO", false,
     "las sucursales recibidas no quedan con el tercero de la empresa"},
    {"Digitos Codigo Inv", "--digitos N", false, "se usa 4"},
};

std::string comoAjuste(const Ajuste& a) {
    return std::string("el ajuste \"") + a.nombre + "\" de XX0100";
}

std::optional<Falta> faltaDeAjuste(DAO_Conexion& dao, const Ajuste& a) {
    const std::string valor = dao.getVariableEntorno(a.nombre);
    std::string que;
    if (valor.empty())
        que = comoAjuste(a);
    else if (std::string(a.nombre) == "Digitos Codigo Inv" && !Variante(valor).esNumerico())
        que = comoAjuste(a) + " como numero (dice \"" + valor + "\")";
    else
        return std::nullopt;
    if (!a.impide) que += std::string(": ") + a.sinEl;
    return Falta{que, a.opcion, a.impide};
}

std::optional<Falta> faltaFecha(DAO_Conexion& dao) {
    Recordset rs = dao.Query("SELECT Fecha FROM Comandas WHERE NombreProducto = ?",
                             {Variante(kRegistroDeControl)});
    if (!DAO_Conexion::RsVacio(rs) && rs["Fecha"].esFecha()) return std::nullopt;
    return Falta{"la fila \"Registro de Control\" de Comandas con la fecha del sistema",
                 "--fecha AAAA-MM-DD", true};
}

std::optional<Falta> faltanSucursales(DAO_Conexion& dao) {
    const std::string cliente = dao.getVariableEntorno("CLAVE");
    if (cliente.empty()) return std::nullopt;  // said already: the client is missing
    Recordset rs = dao.QueryConValores("SELECT TOP 1 IdSyA FROM SucYAgen WHERE idCliente = ?",
                                       {Variante(cliente)});
    if (!DAO_Conexion::RsVacio(rs)) return std::nullopt;
    return Falta{"las sucursales del cliente " + cliente +
                     " en SucYAgen: las filas de esta sucursal van solo al servidor central",
                 "--sucursales CODIGO=NOMBRE,...", false};
}

// Replaces a setting, or adds it.
void escribirAjuste(DAO_Conexion& dao, const char* nombre, const std::string& valor) {
    if (dao.comandoConValores("UPDATE XX0100 SET DESCRIPCION = ? WHERE NOMBRE = ?",
                              {Variante(valor), Variante(nombre)}) == 0)
        dao.comandoConValores("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES (?, ?)",
                              {Variante(nombre), Variante(valor)});
}

std::string escribirFecha(DAO_Conexion& dao, const std::optional<double>& fecha) {
    const Variante registro(kRegistroDeControl);
    const bool existe = !DAO_Conexion::RsVacio(
        dao.Query("SELECT IdComanda FROM Comandas WHERE NombreProducto = ?", {registro}));
    if (existe && !fecha) return {};
    const double dia = fecha.value_or(std::floor(Reloj::ahora()));
    if (existe)
        dao.comandoConValores("UPDATE Comandas SET Fecha = ? WHERE NombreProducto = ?",
                              {Variante::fecha(dia), registro});
    else
        dao.comandoConValores(
            "INSERT INTO Comandas (IdMesa, NombreProducto, Fecha, Estado) VALUES ('0', ?, ?, "
            "'Control')",
            {registro, Variante::fecha(dia)});
    return "Comandas: \"Registro de Control\" con la fecha del sistema " +
           formatearFecha(dia, Regional::formatoFechaCorta());
}

std::string escribirSucursal(DAO_Conexion& dao, const std::string& cliente,
                             const std::string& codigo, const std::string& nombre) {
    const std::vector<Variante> clave{Variante(cliente), Variante(codigo)};
    if (!DAO_Conexion::RsVacio(dao.QueryConValores(
            "SELECT Id FROM SucYAgen WHERE idCliente = ? AND IdSyA = ?", clave))) {
        if (nombre.empty()) return {};
        dao.comandoConValores("UPDATE SucYAgen SET Nombre = ? WHERE idCliente = ? AND IdSyA = ?",
                              {Variante(nombre), clave[0], clave[1]});
    } else {
        dao.comandoConValores(
            "INSERT INTO SucYAgen (idCliente, IdSyA, Nombre) VALUES (?, ?, ?)",
            {clave[0], clave[1], Variante(nombre.empty() ? "Sucursal " + codigo : nombre)});
    }
    return "SucYAgen: la sucursal " + codigo + (nombre.empty() ? "" : " (" + nombre + ")") +
           " del cliente " + cliente;
}

}  // namespace

std::vector<Falta> revisarSucursal(DAO_Conexion& dao) {
    std::vector<Falta> faltas;
    auto anotar = [&](std::optional<Falta> f) {
        if (f) faltas.push_back(std::move(*f));
    };
    for (const Ajuste& a : kAjustes)
        if (a.impide) anotar(faltaDeAjuste(dao, a));
    anotar(faltaFecha(dao));
    for (const Ajuste& a : kAjustes)
        if (!a.impide) anotar(faltaDeAjuste(dao, a));
    anotar(faltanSucursales(dao));
    return faltas;
}

bool impidenArrancar(const std::vector<Falta>& faltas) {
    for (const Falta& f : faltas)
        if (f.impide) return true;
    return false;
}

std::string mensajeNoLista(const std::string& base, const std::vector<Falta>& faltas) {
    std::string lista, opciones;
    for (const Falta& f : faltas) {
        if (!f.impide) continue;
        lista += (lista.empty() ? "" : ", ") + f.que;
        opciones += " " + f.opcion;
    }
    return "Falta en la base de datos " + base + ": " + lista +
           ". Complete la sucursal con: sincronizador --preparar" + opciones;
}

bool DatosSucursal::vacios() const {
    return !cliente && !sucursal && !regimen && !nombre && !identificacion && !digitos && !fecha &&
           sucursales.empty();
}

std::vector<std::string> prepararSucursal(DAO_Conexion& dao, const DatosSucursal& datos) {
    std::vector<std::string> hecho;
    if (datos.vacios()) return hecho;
    Transaccion transaccion(dao.conexion());
    const std::pair<const char*, const std::optional<std::string>*> ajustes[] = {
        {"CLAVE", &datos.cliente},
        {"Codigo Sucursales y Agencias", &datos.sucursal},
        {"REGIMEN", &datos.regimen},
        {"Nombre Establecimiento", &datos.nombre},
        {"Numero Identificacion", &datos.identificacion},
        {"Digitos Codigo Inv", &datos.digitos},
    };
    for (const auto& [nombre, valor] : ajustes) {
        if (!*valor) continue;
        escribirAjuste(dao, nombre, **valor);
        hecho.push_back(std::string("XX0100: ") + nombre + " = " + **valor);
    }
    if (std::string linea = escribirFecha(dao, datos.fecha); !linea.empty())
        hecho.push_back(std::move(linea));
    const std::string cliente = dao.getVariableEntorno("CLAVE");
    const std::string propia = dao.getVariableEntorno("Codigo Sucursales y Agencias");
    if (!cliente.empty()) {
        std::vector<std::pair<std::string, std::string>> sucursales = datos.sucursales;
        const bool nombrada = std::any_of(sucursales.begin(), sucursales.end(),
                                          [&](const auto& s) { return s.first == propia; });
        if (!propia.empty() && !nombrada) sucursales.emplace(sucursales.begin(), propia, "");
        for (const auto& [codigo, nombre] : sucursales)
            if (std::string linea = escribirSucursal(dao, cliente, codigo, nombre); !linea.empty())
                hecho.push_back(std::move(linea));
    }
    transaccion.confirmar();
    return hecho;
}
