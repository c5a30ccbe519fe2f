#include "servidor/opciones_servidor.h"

#include <charconv>
#include <functional>
#include <map>

const char* const kUsoServidor =
    "Uso: servidor-central [opciones]\n"
    "Servidor central de referencia del sincronizador, para pruebas y demostraciones: guarda las\n"
    "filas que envian los nodos (servicio/setData) y entrega a cada nodo las que van dirigidas a\n"
    "el (servicio/getData) hasta que el nodo acusa recibo.\n"
    "\n"
    "  --puerto N         puerto TCP (predeterminado 80; 0 elige uno libre)\n"
    "  --direccion IP     direccion en la que escucha (predeterminada 127.0.0.1)\n"
    "  --base RUTA        guarda las filas en esta base SQLite, que se crea si no existe;\n"
    "                     sin ella las filas viven en memoria y se pierden al detenerlo\n"
    "  --lote N           registros por respuesta a getData (predeterminado 50)\n"
    "  --reentrega S      segundos que espera un registro entregado y sin acuse antes de\n"
    "                     entregarse otra vez (predeterminado 300)\n"
    "  --falla MODO       falla a proposito en cada conexion:\n"
    "                       sin-respuesta  lee la peticion y nunca responde ni cierra\n"
    "                       cerrar         lee la peticion y cierra sin enviar nada\n"
    "                       basura         responde bytes que no son HTTP\n"
    "                       error-500      responde el estado 500\n"
    "                       lenta          responde byte a byte (ver --pausa)\n"
    "                       cortada        envia la mitad de la respuesta y cierra\n"
    "                     lenta y cortada atienden la peticion (guardan y entregan);\n"
    "                     las demas no tocan el almacen\n"
    "  --pausa MS         pausa entre bytes de la falla lenta (predeterminada 20)\n"
    "  --help             muestra esta ayuda\n"
    "\n"
    "Al escuchar escribe \"servidor-central escuchando en DIRECCION:PUERTO\"; despues, una linea\n"
    "por peticion. Se detiene con SIGINT o SIGTERM.\n";

namespace {

bool leerNumero(const std::string& texto, long minimo, long maximo, long& valor) {
    const auto [fin, e] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return !texto.empty() && e == std::errc() && fin == texto.data() + texto.size() &&
           valor >= minimo && valor <= maximo;
}

using Lector = std::function<bool(OpcionesServidor&, const std::string&)>;

Lector numero(long minimo, long maximo, std::function<void(OpcionesServidor&, long)> fijar) {
    return [=](OpcionesServidor& o, const std::string& v) {
        long n = 0;
        if (!leerNumero(v, minimo, maximo, n)) return false;
        fijar(o, n);
        return true;
    };
}

const std::map<std::string, Lector>& opcionesConValor() {
    static const std::map<std::string, Lector> lectores = {
        {"--puerto",
         numero(0, 65535, [](auto& o, long n) { o.puerto = static_cast<std::uint16_t>(n); })},
        {"--direccion", [](auto& o, const std::string& v) { return !(o.direccion = v).empty(); }},
        {"--base", [](auto& o, const std::string& v) { return !(o.base = v).empty(); }},
        {"--lote",
         numero(1, 100000, [](auto& o, long n) { o.servicio.lote = static_cast<int>(n); })},
        {"--reentrega",
         numero(0, 86400 * 30, [](auto& o, long n) { o.servicio.reentregaSegundos = n; })},
        {"--pausa", numero(0, 60000, [](auto& o, long n) { o.pausaMs = static_cast<int>(n); })},
        {"--falla",
         [](auto& o, const std::string& v) {
             const auto f = fallaDeNombre(v);
             if (f) o.falla = *f;
             return f.has_value();
         }},
    };
    return lectores;
}

}  // namespace

OpcionesServidor leerOpcionesServidor(const std::vector<std::string>& argumentos) {
    OpcionesServidor o;
    for (std::size_t i = 0; i < argumentos.size() && o.error.empty(); ++i) {
        const std::string& a = argumentos[i];
        if (a == "--help" || a == "-h") {
            o.ayuda = true;
            continue;
        }
        const auto lector = opcionesConValor().find(a);
        if (lector == opcionesConValor().end()) {
            o.error = "Opcion desconocida: " + a;
        } else if (i + 1 >= argumentos.size()) {
            o.error = "Falta el valor de " + a;
        } else if (!lector->second(o, argumentos[++i])) {
            o.error = "Valor no valido para " + a + ": " + argumentos[i];
        }
    }
    return o;
}
