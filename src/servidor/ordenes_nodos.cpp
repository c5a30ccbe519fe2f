#include "servidor/ordenes_nodos.h"

#include <iomanip>

#include "comun/nodo_central.h"
#include "comun/reloj.h"
#include "http/firma.h"

namespace {

constexpr std::size_t kBytesClave = 32;  // 256 bits, written as 64 hexadecimal digits

// To the minute: "YYYY-MM-DD HH:MM".
std::string fechaLocal(double segundos) {
    return textoLocal(segundos).substr(0, 16);
}

int alta(const OpcionesServidor& o, AlmacenCentral& almacen, std::ostream& salida,
         std::ostream& avisos) {
    if (!idSyAValido(o.nodo)) {
        avisos << "No es un idSyA de sucursal: \"" << o.nodo
               << "\" (el codigo del cliente y los cinco digitos de la sucursal)\n";
        return 1;
    }
    const bool nueva = !almacen.claveDe(o.nodo);
    const std::string clave = aleatorioHex(kBytesClave);
    almacen.registrarNodo(o.nodo, o.nombre, clave, segundosDelSistema());
    salida << clave << std::endl;
    avisos << "Nodo " << o.nodo
           << (nueva ? " registrado." : ": clave nueva; la anterior ya no vale.")
           << "\nLa clave se muestra solo esta vez. En la sucursal va en el archivo Clave junto a"
              " Acceso,\nuna linea, legible solo por su dueno y su grupo, por ejemplo:\n"
              "  sudo install -m 0640 -g sincronizador /dev/stdin /var/lib/sincronizador/Clave\n";
    return 0;
}

}  // namespace

bool idSyAValido(const std::string& idSyA) {
    if (idSyA.size() <= kDigitosSucursal || idSyA == kServidorCentral) return false;
    const std::size_t sucursal = idSyA.size() - kDigitosSucursal;
    for (std::size_t i = 0; i < idSyA.size(); ++i) {
        const char c = idSyA[i];
        if (c >= '0' && c <= '9') continue;
        if (i < sucursal && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) continue;
        return false;
    }
    return true;
}

int ejecutarOrdenNodos(const OpcionesServidor& o, AlmacenCentral& almacen, std::ostream& salida,
                       std::ostream& avisos) {
    switch (o.orden) {
        case OrdenNodos::Alta:
            return alta(o, almacen, salida, avisos);
        case OrdenNodos::Baja:
            if (!almacen.darDeBaja(o.nodo)) {
                avisos << "El nodo " << o.nodo << " no esta registrado\n";
                return 1;
            }
            avisos << "Nodo " << o.nodo << " dado de baja: ya no se le atiende\n";
            return 0;
        case OrdenNodos::Lista:
            if (almacen.nodos().empty()) avisos << "No hay nodos registrados\n";
            for (const NodoRegistrado& n : almacen.nodos())
                salida << std::left << std::setw(20) << n.idSyA << "  " << fechaLocal(n.alta)
                       << "  " << n.nombre << "\n";
            return 0;
        case OrdenNodos::Ninguna:
            break;
    }
    return 0;
}
