#include "servidor/opciones_servidor.h"

#include <charconv>
#include <functional>
#include <map>

#include "servidor/almacen_central.h"

const char* const kUsoServidor =
    "Uso: servidor-central [opciones]\n"
    "       servidor-central --base RUTA --alta-nodo IDSYA [--nombre TEXTO]\n"
    "       servidor-central --base RUTA --baja-nodo IDSYA | --nodos\n"
    "       servidor-central --base RUTA --revisar [--atraso S] [--sin-contacto S]\n"
    "Servidor central de referencia del sincronizador: guarda las filas que envian los nodos\n"
    "(servicio/setData) y entrega a cada nodo las que van dirigidas a el (servicio/getData)\n"
    "hasta que el nodo acusa recibo. Solo atiende a los nodos registrados, cada peticion firmada\n"
    "con la clave del nodo; un nodo envia y acusa solo lo suyo, y solo a nodos de su cliente.\n"
    "\n"
    "  --puerto N         puerto TCP (predeterminado 80; 0 elige uno libre)\n"
    "  --direccion IP     direccion en la que escucha (predeterminada 127.0.0.1)\n"
    "  --base RUTA        guarda las filas y el registro de nodos en esta base SQLite, que se\n"
    "                     crea si no existe (guarda las claves: solo para su usuario y grupo);\n"
    "                     sin ella todo vive en memoria y se pierde al detenerlo\n"
    "  --base postgresql://USUARIO@SERVIDOR/BASE  (o \"host=/run/postgresql dbname=BASE\")\n"
    "                     los guarda en PostgreSQL: varios servidor-central pueden atender a la\n"
    "                     vez sobre la misma base, en una o varias maquinas; crea sus tablas\n"
    "  --hilos N          peticiones atendidas a la vez, cada una con su conexion a la base\n"
    "                     (predeterminado 16 con PostgreSQL; SQLite admite un solo escritor: 1)\n"
    "  --certificado PEM  con --llave: atiende en TLS con este certificado (y la cadena que\n"
    "  --llave PEM          le siga en el archivo) y su llave privada\n"
    "  --abierto          acepta peticiones sin firma y filas para nodos no registrados: solo\n"
    "                     para pruebas y demostraciones (una firma que llegue se revisa igual)\n"
    "  --lote N           registros por respuesta a getData (predeterminado 50)\n"
    "  --reentrega S      segundos que espera su acuse un registro entregado mientras el nodo\n"
    "                     envia lotes llenos (predeterminado 300); si el nodo envia un lote que\n"
    "                     no esta lleno sin su acuse, se entrega otra vez en el siguiente getData\n"
    "  --retencion DIAS   dias que se guardan las filas acusadas antes de borrarlas\n"
    "                     (predeterminado 7)\n"
    "  --conexiones N     conexiones atendidas a la vez (predeterminado 64); las demas esperan\n"
    "  --conexiones-por-direccion N\n"
    "                     conexiones a la vez desde una misma direccion (predeterminado 8); las\n"
    "                     de mas se cierran\n"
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
    "  --admin [DIRECCION:]PUERTO\n"
    "                     atiende al operador en este puerto (en 127.0.0.1 si no se da la\n"
    "                     direccion; 0 elige uno libre): GET /estado (la pagina de todas las\n"
    "                     sucursales), /estado/IDSYA, /estado.json y /metrics (Prometheus);\n"
    "                     anota lo que ve de cada sucursal en la base. Sin --admin no anota nada\n"
    "  --admin-token ARCHIVO\n"
    "                     pide el token de la primera linea del archivo (solo para su dueno y su\n"
    "                     grupo) como \"Authorization: Bearer TOKEN\"; obligatorio si --admin no\n"
    "                     escucha en loopback\n"
    "  --atraso S         una sucursal esta atrasada si su fila mas antigua espera en el central\n"
    "                     mas de S segundos (predeterminado 600)\n"
    "  --sin-contacto S   una sucursal esta sin contacto si no hace ninguna peticion en S\n"
    "                     segundos (predeterminado 600)\n"
    "  --help             muestra esta ayuda\n"
    "\n"
    "Registro de nodos (con --base; el programa hace la orden y termina):\n"
    "  --alta-nodo IDSYA  registra el nodo (o le da una clave nueva) y escribe su clave, una\n"
    "                     sola vez, en la salida estandar: va al archivo Clave de la sucursal\n"
    "  --nombre TEXTO     con --alta-nodo: un nombre para reconocerlo en la lista\n"
    "  --baja-nodo IDSYA  quita el nodo del registro: ya no se le atiende\n"
    "  --nodos            lista los nodos registrados (nunca sus claves)\n"
    "\n"
    "Revision para cron y sistemas de monitoreo (con --base; lee lo que anotan los servidores\n"
    "que atienden con --admin):\n"
    "  --revisar          una linea de resumen y una por sucursal que no esta al dia; sale con\n"
    "                     0 si todas estan al dia, 1 si alguna esta atrasada o con apartadas,\n"
    "                     2 si alguna esta sin contacto\n"
    "\n"
    "Al escuchar escribe \"servidor-central escuchando en DIRECCION:PUERTO\" (y con --admin,\n"
    "\"administracion en DIRECCION:PUERTO\"); despues, una linea\n"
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

Lector orden(OrdenNodos cual) {
    return [cual](OpcionesServidor& o, const std::string& v) {
        o.orden = cual;
        return !(o.nodo = v).empty();
    };
}

// "PUERTO", "DIRECCION:PUERTO" or "[IPv6]:PUERTO".
bool leerEscucha(const std::string& texto, OpcionesServidor& o) {
    const std::size_t dos = texto.rfind(':');
    std::string direccion = dos == std::string::npos ? "127.0.0.1" : texto.substr(0, dos);
    if (direccion.size() > 2 && direccion.front() == '[' && direccion.back() == ']')
        direccion = direccion.substr(1, direccion.size() - 2);
    long puerto = 0;
    if (direccion.empty() ||
        !leerNumero(dos == std::string::npos ? texto : texto.substr(dos + 1), 0, 65535, puerto))
        return false;
    o.admin = std::pair(direccion, static_cast<std::uint16_t>(puerto));
    return true;
}

// What the options say together: the pairs that go together and the orders that need a store.
std::string revisar(const OpcionesServidor& o, int ordenes) {
    if (o.certificado.empty() != o.llave.empty()) return "--certificado y --llave van juntas";
    if (!o.adminToken.empty() && !o.admin) return "--admin-token va con --admin";
    if (o.revisar) ++ordenes;
    if (ordenes > 1) return "--alta-nodo, --baja-nodo, --nodos y --revisar van solas";
    if (o.revisar && o.base.empty())
        return "--revisar necesita --base: lee lo que anoto el servidor";
    if (o.orden != OrdenNodos::Ninguna && o.base.empty())
        return "El registro de nodos necesita --base: sin ella se perderia al terminar";
    if (!o.nombre.empty() && o.orden != OrdenNodos::Alta) return "--nombre solo va con --alta-nodo";
    if (o.hilos > 1 && !esBasePostgres(o.base))
        return "--hilos mayor que 1 pide una base PostgreSQL: SQLite admite un solo escritor";
    return "";
}

const std::map<std::string, Lector>& opcionesConValor() {
    static const std::map<std::string, Lector> lectores = {
        {"--puerto",
         numero(0, 65535, [](auto& o, long n) { o.puerto = static_cast<std::uint16_t>(n); })},
        {"--direccion", [](auto& o, const std::string& v) { return !(o.direccion = v).empty(); }},
        {"--base", [](auto& o, const std::string& v) { return !(o.base = v).empty(); }},
        {"--hilos", numero(1, 256, [](auto& o, long n) { o.hilos = static_cast<int>(n); })},
        {"--lote",
         numero(1, 100000, [](auto& o, long n) { o.servicio.lote = static_cast<int>(n); })},
        {"--reentrega",
         numero(0, 86400 * 30, [](auto& o, long n) { o.servicio.reentregaSegundos = n; })},
        {"--pausa", numero(0, 60000, [](auto& o, long n) { o.pausaMs = static_cast<int>(n); })},
        {"--retencion",
         numero(0, 3650,
                [](auto& o, long n) { o.servicio.retencionDias = static_cast<double>(n); })},
        {"--conexiones",
         numero(1, 10000, [](auto& o, long n) { o.limites.total = static_cast<int>(n); })},
        {"--conexiones-por-direccion",
         numero(1, 10000, [](auto& o, long n) { o.limites.porDireccion = static_cast<int>(n); })},
        {"--certificado",
         [](auto& o, const std::string& v) { return !(o.certificado = v).empty(); }},
        {"--llave", [](auto& o, const std::string& v) { return !(o.llave = v).empty(); }},
        {"--admin", [](auto& o, const std::string& v) { return leerEscucha(v, o); }},
        {"--admin-token",
         [](auto& o, const std::string& v) { return !(o.adminToken = v).empty(); }},
        {"--atraso", numero(1, 86400 * 30, [](auto& o, long n) { o.umbrales.atraso = n; })},
        {"--sin-contacto",
         numero(1, 86400 * 30, [](auto& o, long n) { o.umbrales.sinContacto = n; })},
        {"--alta-nodo", orden(OrdenNodos::Alta)},
        {"--baja-nodo", orden(OrdenNodos::Baja)},
        {"--nombre", [](auto& o, const std::string& v) { return !(o.nombre = v).empty(); }},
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

int hilosDe(const OpcionesServidor& o) {
    if (o.hilos > 0) return o.hilos;
    return esBasePostgres(o.base) ? 16 : 1;
}

OpcionesServidor leerOpcionesServidor(const std::vector<std::string>& argumentos) {
    OpcionesServidor o;
    int ordenes = 0;
    for (std::size_t i = 0; i < argumentos.size() && o.error.empty(); ++i) {
        const std::string& a = argumentos[i];
        if (a == "--help" || a == "-h") {
            o.ayuda = true;
            continue;
        }
        if (a == "--abierto") {
            o.servicio.abierto = true;
            continue;
        }
        if (a == "--revisar") {
            o.revisar = true;
            continue;
        }
        if (a == "--nodos") {
            o.orden = OrdenNodos::Lista;
            ++ordenes;
            continue;
        }
        if (a == "--alta-nodo" || a == "--baja-nodo") ++ordenes;
        const auto lector = opcionesConValor().find(a);
        if (lector == opcionesConValor().end()) {
            o.error = "Opcion desconocida: " + a;
        } else if (i + 1 >= argumentos.size()) {
            o.error = "Falta el valor de " + a;
        } else if (!lector->second(o, argumentos[++i])) {
            o.error = "Valor no valido para " + a + ": " + argumentos[i];
        }
    }
    if (o.error.empty()) o.error = revisar(o, ordenes);
    return o;
}
