#include "app/opciones.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "comun/fechas.h"

namespace {

long leerEntero(const std::string& opcion, const std::string& valor, long minimo, long maximo) {
    long numero = 0;
    const char* fin = valor.data() + valor.size();
    const auto [resto, error] = std::from_chars(valor.data(), fin, numero);
    if (valor.empty() || error != std::errc() || resto != fin || numero < minimo ||
        numero > maximo) {
        throw ErrorOpciones(opcion + " espera un numero entero entre " + std::to_string(minimo) +
                            " y " + std::to_string(maximo) + ", no \"" + valor + "\"");
    }
    return numero;
}

// Reads the value of an option that takes one, written as "--opcion valor" or "--opcion=valor".
class Lector {
  public:
    explicit Lector(const std::vector<std::string>& argumentos) : argumentos_(argumentos) {}

    bool quedan() const { return i_ < argumentos_.size(); }

    std::string siguienteOpcion() {
        std::string opcion = argumentos_[i_++];
        const std::size_t igual = opcion.find('=');
        valorEnLinea_.reset();
        if (opcion.rfind("--", 0) == 0 && igual != std::string::npos) {
            valorEnLinea_ = opcion.substr(igual + 1);
            opcion.resize(igual);
        }
        return opcion;
    }

    std::string valor(const std::string& opcion) {
        if (valorEnLinea_) return *valorEnLinea_;
        if (!quedan()) throw ErrorOpciones(opcion + " necesita un valor");
        return argumentos_[i_++];
    }

    void sinValor(const std::string& opcion) const {
        if (valorEnLinea_) throw ErrorOpciones(opcion + " no lleva valor");
    }

  private:
    const std::vector<std::string>& argumentos_;
    std::size_t i_ = 0;
    std::optional<std::string> valorEnLinea_;
};

std::string noVacio(const std::string& opcion, const std::string& valor) {
    if (valor.empty()) throw ErrorOpciones(opcion + " necesita un valor");
    return valor;
}

// A date of the calendar: AAAA-MM-DD, or DD/MM/AAAA as the system writes it.
double leerDia(const std::string& opcion, const std::string& valor) {
    const std::optional<double> dia = leerFecha(valor);
    if (!dia || *dia != std::floor(*dia))
        throw ErrorOpciones(opcion + " espera una fecha AAAA-MM-DD o DD/MM/AAAA, no \"" + valor +
                            "\"");
    return *dia;
}

// CODIGO[=NOMBRE],CODIGO[=NOMBRE]...
std::vector<std::pair<std::string, std::string>> leerSucursales(const std::string& opcion,
                                                                const std::string& valor) {
    std::vector<std::pair<std::string, std::string>> sucursales;
    for (std::size_t desde = 0; desde <= valor.size();) {
        std::size_t coma = valor.find(',', desde);
        if (coma == std::string::npos) coma = valor.size();
        const std::string pieza = valor.substr(desde, coma - desde);
        const std::size_t igual = pieza.find('=');
        const std::string codigo = pieza.substr(0, igual);
        if (codigo.empty())
            throw ErrorOpciones(opcion + " espera CODIGO[=NOMBRE],..., no \"" + valor + "\"");
        sucursales.emplace_back(codigo, igual == std::string::npos ? "" : pieza.substr(igual + 1));
        desde = coma + 1;
    }
    return sucursales;
}

// The options that give a setting to --preparar; true when `opcion` is one of them.
bool leerAjuste(const std::string& opcion, Lector& lector, DatosSucursal& d) {
    const std::pair<const char*, std::optional<std::string>*> textos[] = {
        {"--cliente", &d.cliente},
        {"--sucursal", &d.sucursal},
        {"--regimen", &d.regimen},
        {"--nombre", &d.nombre},
        {"--identificacion", &d.identificacion},
    };
    for (const auto& [nombre, campo] : textos) {
        if (opcion != nombre) continue;
        *campo = noVacio(opcion, lector.valor(opcion));
        return true;
    }
    if (opcion == "--digitos")
        d.digitos = std::to_string(leerEntero(opcion, lector.valor(opcion), 1, 20));
    else if (opcion == "--fecha")
        d.fecha = leerDia(opcion, lector.valor(opcion));
    else if (opcion == "--sucursales")
        d.sucursales = leerSucursales(opcion, lector.valor(opcion));
    else
        return false;
    return true;
}

}  // namespace

Servidor leerServidor(const std::string& escrito) {
    Servidor servidor;
    std::string texto = escrito;
    for (const auto& [esquema, tls] : {std::pair<std::string, bool>{"https://", true},
                                       std::pair<std::string, bool>{"http://", false}}) {
        if (texto.rfind(esquema, 0) != 0) continue;
        texto.erase(0, esquema.size());
        servidor.tls = tls;
        if (tls) servidor.puerto = kPuertoTlsPorDefecto;
        if (!texto.empty() && texto.back() == '/') texto.pop_back();
    }
    if (texto.find('/') != std::string::npos)
        throw ErrorOpciones("servidor mal escrito: \"" + escrito + "\" (sin ruta)");
    std::optional<std::string> puerto;
    if (!texto.empty() && texto.front() == '[') {
        const std::size_t cierre = texto.find(']');
        if (cierre == std::string::npos)
            throw ErrorOpciones("servidor mal escrito: \"" + texto + "\"");
        servidor.host = texto.substr(1, cierre - 1);
        if (cierre + 1 < texto.size()) {
            if (texto[cierre + 1] != ':')
                throw ErrorOpciones("servidor mal escrito: \"" + texto + "\"");
            puerto = texto.substr(cierre + 2);
        }
    } else if (const std::size_t dosPuntos = texto.find(':');
               dosPuntos != std::string::npos &&
               texto.find(':', dosPuntos + 1) == std::string::npos) {
        servidor.host = texto.substr(0, dosPuntos);
        puerto = texto.substr(dosPuntos + 1);
    } else {
        servidor.host = texto;  // a name, an IPv4 address, or a bare IPv6 address
    }
    if (servidor.host.empty()) throw ErrorOpciones("falta el servidor en \"" + texto + "\"");
    if (puerto)
        servidor.puerto =
            static_cast<uint16_t>(leerEntero("el puerto del servidor", *puerto, 1, 65535));
    return servidor;
}

Opciones analizarOpciones(const std::vector<std::string>& argumentos, const char* servidorEntorno,
                          const char* caEntorno) {
    Opciones opciones;
    bool conServidor = false;  // --servidor given: the environment's server does not count
    std::string ca = caEntorno != nullptr ? caEntorno : "";
    bool caDeLinea = false;
    constexpr long kMaximo = std::numeric_limits<int>::max();
    DatosSucursal datos;
    std::optional<std::string> ajusteSuelto;  // a setting given without --preparar
    for (Lector lector(argumentos); lector.quedan();) {
        const std::string opcion = lector.siguienteOpcion();
        if (leerAjuste(opcion, lector, datos)) {
            ajusteSuelto = opcion;
        } else if (opcion == "--preparar") {
            lector.sinValor(opcion);
            opciones.preparar.emplace();
        } else if (opcion == "--sin-ventana") {
            lector.sinValor(opcion);
            opciones.sinVentana = true;
        } else if (opcion == "--servidor") {
            opciones.servidor = leerServidor(lector.valor(opcion));
            conServidor = true;
        } else if (opcion == "--ca") {
            ca = lector.valor(opcion);
            caDeLinea = true;
            if (ca.empty()) throw ErrorOpciones("--ca necesita un archivo PEM");
        } else if (opcion == "--carpeta") {
            opciones.carpeta = lector.valor(opcion);
            if (opciones.carpeta->empty()) throw ErrorOpciones("--carpeta necesita una carpeta");
        } else if (opcion == "--ciclos") {
            opciones.ciclos = leerEntero(opcion, lector.valor(opcion), 1, kMaximo);
        } else if (opcion == "--intervalo") {
            opciones.intervalo =
                static_cast<int>(leerEntero(opcion, lector.valor(opcion), 1, kMaximo));
        } else if (opcion == "--ritmo-estricto") {
            lector.sinValor(opcion);
            opciones.ritmoEstricto = true;
        } else if (opcion == "--al-iniciar-sesion") {
            lector.sinValor(opcion);
            opciones.alIniciarSesion = true;
        } else if (opcion == "--crear-base") {
            opciones.crearBase = lector.valor(opcion);
            if (opciones.crearBase->empty()) throw ErrorOpciones("--crear-base necesita una ruta");
        } else if (opcion == "--estado") {
            lector.sinValor(opcion);
            opciones.estado = true;
        } else if (opcion == "--json") {
            lector.sinValor(opcion);
            opciones.json = true;
        } else if (opcion == "--retraso-maximo") {
            opciones.retrasoMaximo = leerEntero(opcion, lector.valor(opcion), 1, 1000000);
        } else if (opcion == "--reintentar") {
            const std::string valor = lector.valor(opcion);
            opciones.reintentar = valor == "todas" ? 0 : leerEntero(opcion, valor, 1, kMaximo);
        } else if (opcion == "--descartar") {
            opciones.descartar = leerEntero(opcion, lector.valor(opcion), 1, kMaximo);
        } else if (opcion == "--version") {
            lector.sinValor(opcion);
            opciones.version = true;
        } else if (opcion == "--help" || opcion == "-h") {
            lector.sinValor(opcion);
            opciones.ayuda = true;
        } else {
            throw ErrorOpciones("opcion desconocida: " + opcion);
        }
    }
    const int ordenes = opciones.estado + opciones.reintentar.has_value() +
                        opciones.descartar.has_value() + opciones.crearBase.has_value() +
                        opciones.preparar.has_value();
    if (ordenes > 1)
        throw ErrorOpciones(
            "--estado, --reintentar, --descartar, --crear-base y --preparar van solas");
    if (ajusteSuelto && !opciones.preparar)
        throw ErrorOpciones(*ajusteSuelto + " solo va con --preparar");
    if (opciones.preparar) *opciones.preparar = std::move(datos);
    if (opciones.json && !opciones.estado) throw ErrorOpciones("--json solo va con --estado");
    if (opciones.retrasoMaximo && !opciones.estado)
        throw ErrorOpciones("--retraso-maximo solo va con --estado");
    // The environment's server is read only by what talks to it: a command that looks at the
    // database runs whatever the variable says.
    const bool ordenLocal = ordenes > 0 || opciones.version || opciones.ayuda;
    if (!conServidor && !ordenLocal && servidorEntorno != nullptr && *servidorEntorno != '\0') {
        try {
            opciones.servidor = leerServidor(servidorEntorno);
        } catch (const ErrorOpciones& e) {
            throw ErrorOpciones(std::string("la variable de entorno SINCRONIZADOR_SERVIDOR: ") +
                                e.what());
        }
    }
    if (caDeLinea && !opciones.servidor.tls)
        throw ErrorOpciones("--ca va con un servidor https://");
    if (opciones.servidor.tls) opciones.servidor.ca = ca;
    return opciones;
}

const char* textoAyuda() {
    return "Uso: sincronizador [opciones]\n"
           "       sincronizador --estado [--json] [--retraso-maximo MIN] | --reintentar "
           "ID|todas\n"
           "                     | --descartar ID | --preparar [AJUSTES]   [--carpeta DIR]\n"
           "       sincronizador --crear-base RUTA | --version | --help\n"
           "Sincroniza la base de datos del punto de venta con el servidor central.\n"
           "\n"
           "  --sin-ventana             sin ventana ni icono de bandeja; la consola va a la "
           "salida\n"
           "                            estandar y los mensajes a la salida de errores\n"
           "  --servidor HOST[:PUERTO]  servidor central (por omision 192.168.1.20, puerto 80;\n"
           "                            tambien la variable de entorno SINCRONIZADOR_SERVIDOR);\n"
           "                            https://HOST[:PUERTO] habla TLS (puerto 443 por omision)\n"
           "                            y verifica el certificado y el nombre del servidor\n"
           "  --ca PEM                  con https: la autoridad que firma el certificado del\n"
           "                            servidor (por omision, las del sistema; tambien la\n"
           "                            variable de entorno SINCRONIZADOR_CA)\n"
           "  --carpeta DIR             carpeta del archivo de configuracion \"Acceso\" (por\n"
           "                            omision /var/lib/sincronizador, o la del programa si\n"
           "                            tiene un \"Acceso\"); si a su lado hay un archivo "
           "\"Clave\"\n"
           "                            (la clave que dio servidor-central --alta-nodo), cada\n"
           "                            peticion va firmada con ella y solo se aceptan\n"
           "                            respuestas firmadas\n"
           "  --ciclos N                termina con estado 0 tras N ciclos completos\n"
           "  --intervalo MS            milisegundos entre pasos del ciclo (por omision 800)\n"
           "  --ritmo-estricto          un paso por intervalo aunque haya filas acumuladas (sin\n"
           "                            esta opcion, tras un paso que movio un lote completo el\n"
           "                            siguiente empieza enseguida, hasta vaciar lo acumulado)\n"
           "  --al-iniciar-sesion       como lo abre el inicio automatico del escritorio: si el\n"
           "                            servicio u otra ventana ya trabaja sobre la carpeta, lo\n"
           "                            dice en una linea de la salida de errores y termina\n"
           "  --crear-base RUTA         crea una base nueva con el esquema del punto de venta y "
           "termina\n"
           "  --estado                  dice como esta la sucursal (lo pendiente de enviar y de\n"
           "                            aplicar, lo apartado, el ultimo exito y el ultimo error)\n"
           "                            y termina; puede correr mientras el nodo corre\n"
           "  --json                    con --estado: un objeto JSON en lugar del texto\n"
           "  --retraso-maximo MIN      con --estado: la sucursal esta atrasada (estado 1) si el\n"
           "                            ultimo intercambio con el servidor fallo o si salio bien\n"
           "                            hace mas de MIN minutos (por omision 10)\n"
           "  --reintentar ID|todas     vuelve a poner en marcha una entrada apartada (o todas):\n"
           "                            una fila se intenta otra vez en la proxima pasada, un\n"
           "                            registro recibido vuelve a la cola\n"
           "  --descartar ID            termina una entrada para siempre: su fila se marca como\n"
           "                            aplicada y la entrada queda como descartada\n"
           "  --preparar                escribe en la base los ajustes de la sucursal que se den\n"
           "                            (los demas quedan como estan) y dice lo que aun falta;\n"
           "                            sin ajustes solo lo dice. Los ajustes:\n"
           "    --cliente CLAVE         el cliente (\"CLAVE\" de XX0100)\n"
           "    --sucursal CODIGO       esta sucursal (\"Codigo Sucursales y Agencias\")\n"
           "    --regimen REGIMEN       el regimen de impuestos (\"REGIMEN\": Comun o "
           "Simplificado)\n"
           "    --nombre TEXTO          el nombre del negocio (\"Nombre Establecimiento\")\n"
           "    --identificacion NUMERO su numero de identificacion (\"Numero Identificacion\")\n"
           "    --digitos N             digitos del prefijo de los codigos de inventario "
           "(\"Digitos\n"
           "                            Codigo Inv\"; sin el, 4)\n"
           "    --fecha AAAA-MM-DD      la fecha del sistema (la fila \"Registro de Control\" de\n"
           "                            Comandas; si falta se crea con la de hoy)\n"
           "    --sucursales CODIGO[=NOMBRE],...\n"
           "                            las sucursales del cliente (SucYAgen), a las que van las\n"
           "                            filas de esta; esta sucursal se agrega sola\n"
           "  --version                 muestra la version y termina\n"
           "  --help                    muestra esta ayuda y termina\n"
           "\n"
           "Estado de salida: 0 bien; 1 opcion invalida o error; 2 sin ventana, no hay "
           "configuracion\n"
           "o base de datos, o a la base le falta lo que el nodo necesita; 3 el programa ya esta "
           "en\n"
           "ejecucion para esa carpeta; 4 sin ventana, la base no se puede usar por ahora (otro\n"
           "programa la tiene ocupada, el disco esta lleno): el servicio lo vuelve a arrancar.\n"
           "Con --estado: 0 nada apartado, el ultimo paso no fallo y la sucursal esta al dia con "
           "el\n"
           "servidor; 1 hay algo apartado, el ultimo paso fallo o esta atrasada; 2 no hay\n"
           "configuracion o base de datos, o le falta lo que el nodo necesita.\n"
           "Con --preparar: 0 la sucursal esta lista; 2 aun falta lo que el nodo necesita.\n";
}
