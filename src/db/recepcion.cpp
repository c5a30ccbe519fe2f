// Receiving: the records of a getData answer stored in the queue, each with its receipt.

#include <map>
#include <string>

#include "ado/errores_ado.h"
#include "ado/punto_de_guardado.h"
#include "comun/error_numerado.h"
#include "comun/numeros.h"
#include "comun/texto.h"
#include "db/consultas_cola.h"
#include "db/dao_conexion.h"
#include "db/grupo_de_escritura.h"
#include "json/analizador.h"
#include "json/valores_json.h"

namespace {

// The received values are bound literally: a text that holds "::" is stored whole, not read as
// a named parameter.

// The stored row takes the record's members in this order, then its server id in Campo40.
std::string insercionRecibido() {
    std::string sql =
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
        "Campo1, Campo2, Campo3, Campo4, Campo5, Campo6, Campo7, Campo8, Campo9, Campo10,  "
        "Campo11, Campo12, Campo13, Campo14, Campo15, Campo16, Campo17, Campo18, Campo19, Campo20, "
        "Campo21, Campo22, Campo23, Campo24, Campo25, Campo26, Campo27, Campo28, Campo29, Campo30, "
        "Campo31, Campo32, Campo33, Campo34, Campo35, Campo36, Campo37, Campo38, Campo39, Campo40) "
        "VALUES (";
    for (int i = 0; i < 46; ++i) sql += i == 0 ? "?" : ", ?";
    return sql + ")";
}

// A member of a received record as text. An absent member is the empty text, as the runtime's
// dictionary gives it; a number keeps the digits it was written with. A Null (94) and an object
// or array (13) raise: the record cannot be stored as it came.
std::string textoDe(const DiccionarioJson& registro, std::string_view nombre) {
    const ValorJson* valor = registro.buscar(nombre);
    if (!valor) return {};
    if (!valor->digitos().empty()) return std::string(valor->digitos());
    return valor->escalar().texto();
}

// The record's id, or the empty text when it has none that can be read.
std::string idDe(const ValorJson& registro) {
    if (!registro.esDiccionario()) return {};
    try {
        return textoDe(registro.diccionario(), "id");
    } catch (const ErrorNumerado&) {
        return {};
    }
}

void guardarRecibido(Conexion& c, const DiccionarioJson& registro, const std::string& id) {
    Recordset rs =
        c.consultar(consultas_cola::kRecibidoPorId, {Variante(id)}, UsoParametros::Literal);
    if (!DAO_Conexion::RsVacio(rs)) return;
    std::vector<Variante> valores;
    for (const char* nombre : {"Servicio", "Tabla", "Origen", "Destino", "Funcion", "Enviado"})
        valores.emplace_back(textoDe(registro, nombre));
    for (int i = 1; i <= 39; ++i)
        valores.emplace_back(textoDe(registro, "Campo" + std::to_string(i)));
    valores.emplace_back(id);
    static const std::string sql = insercionRecibido();
    c.ejecutar(sql, valores, UsoParametros::Literal);
}

// The receipt tells the server that this node (the record's Destino) holds the record; a record
// whose Tabla is not above 0 gets none.
void encolarAcuse(Conexion& c, const DiccionarioJson& registro, const std::string& id) {
    const std::string tabla = textoDe(registro, "Tabla");
    const std::optional<double> numero = leerNumero(tabla);
    if (!numero || !(*numero > 0)) return;
    const Variante textoTabla(tabla), destino(textoDe(registro, "Destino"));
    Recordset rs = c.consultar(consultas_cola::kAcuseEncolado, {destino, textoTabla, Variante(id)},
                               UsoParametros::Literal);
    if (!DAO_Conexion::RsVacio(rs)) return;
    c.ejecutar(
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, Campo1) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {Variante(int16_t{0}), textoTabla, destino, Variante(kServidorCentral), Variante("A"),
         Variante(false), Variante(id)},
        UsoParametros::Literal);
}

FalloSincronizacion falloDe(const ValorJson& registro, const std::string& id,
                            const ErrorNumerado& error) {
    FalloSincronizacion f;
    f.etapa = EtapaError::recepcion;
    f.idServidor = id;
    f.numero = error.numero();
    f.descripcion = error.descripcion();
    if (!registro.esDiccionario()) return f;
    const DiccionarioJson& campos = registro.diccionario();
    try {
        f.origen = textoDe(campos, "Origen");
        f.tabla = static_cast<int>(leerNumero(textoDe(campos, "Tabla")).value_or(0));
    } catch (const ErrorNumerado&) {
    }
    return f;
}

}  // namespace

// What went wrong with the records of one answer: one console line per distinct problem, with
// how many records it stopped and the first of them, instead of one line per record. However
// many records an answer holds, the summary keeps a few names and a few distinct errors.
class DAO_Conexion::ResumenRecepcion {
  public:
    void anotar(long numero, const std::string& id, const ErrorNumerado& error) {
        const auto clave = std::make_pair(error.numero(), error.descripcion());
        auto fallo = fallos_.find(clave);
        if (fallo == fallos_.end() && fallos_.size() < kErroresDistintos)
            fallo = fallos_.emplace(clave, Registros()).first;
        Registros& registros = fallo == fallos_.end() ? otros_ : fallo->second;
        registros.nombres.agregar(id.empty() ? "registro " + std::to_string(numero)
                                             : "id " + izquierda(id, kLargoId));
        registros.ultimo = numero;
    }
    void sinId(long numero) {
        sinId_.nombres.agregar(std::to_string(numero));
        sinId_.ultimo = numero;
    }
    // Writes the lines; the first error of a record not stored, its text that error's line
    // (nothing when every record with an id was kept).
    std::optional<ErrorNumerado> informar(Interfaz& interfaz) const {
        if (sinId_.nombres.cantidad() == 1)
            interfaz.consola("Registro recibido " + std::to_string(sinId_.ultimo) +
                             " sin id: se omite");
        else if (sinId_.nombres.cantidad() > 1)
            interfaz.consola(std::to_string(sinId_.nombres.cantidad()) +
                             " registros recibidos sin id: se omiten (" + sinId_.nombres.texto() +
                             ")");
        std::optional<ErrorNumerado> primero;
        for (const auto& [error, registros] : fallos_) {
            const std::string linea = informar(
                interfaz, registros, ": error " + std::to_string(error.first) + " " + error.second);
            if (!primero && !linea.empty()) primero = ErrorNumerado(error.first, linea);
        }
        informar(interfaz, otros_, " por otros errores");
        return primero;
    }

  private:
    static constexpr std::size_t kErroresDistintos = 10;
    static constexpr std::size_t kLargoId = 40;  // characters of an id a line shows

    struct Registros {
        ListaAbreviada nombres;  // as the console names them, in the answer's order
        long ultimo = 0;         // the number of the last one in the answer
    };

    // The line of the records one problem stopped, written; empty when it stopped none.
    static std::string informar(Interfaz& interfaz, const Registros& registros,
                                const std::string& causa) {
        const std::size_t cantidad = registros.nombres.cantidad();
        if (cantidad == 0) return {};
        const std::string linea =
            cantidad == 1 ? "Registro recibido " + std::to_string(registros.ultimo) + " (" +
                                registros.nombres.texto() + ") no guardado" + causa
                          : std::to_string(cantidad) + " registros recibidos no guardados (" +
                                registros.nombres.texto() + ")" + causa;
        interfaz.consola(linea);
        return linea;
    }

    std::map<std::pair<long, std::string>, Registros> fallos_;
    Registros otros_;  // those of errors past the first kErroresDistintos
    Registros sinId_;
};

// The records of an answer are stored in groups (GrupoDeEscritura), each record with its
// receipt under its own savepoint. A record that fails is undone alone and left without a
// receipt, so that the server sends it again; one that is refused intentosPermitidos() times is
// kept whole in the error table instead, and its receipt queued. When the group itself is lost
// (a full disk) or cannot begin (the database held, read-only), the records it held and those
// after it are not stored, and come again with a later answer.
long DAO_Conexion::setComunicacion(const ColeccionJson& registros, std::string_view fuente,
                                   std::optional<ErrorNumerado>* rechazo) {
    const long permitidos = intentosPermitidos();
    ResumenRecepcion resumen;
    GrupoDeEscritura grupo(conexion_, ultimoGrupo_, *cronometro_);
    std::vector<std::pair<long, std::string>> enGrupo;  // the records the open group holds
    std::optional<ErrorNumerado> detenida;              // why the rest of the answer waits
    recibidos_ = 0;
    // Records refused before (counting, or kept aside): only then is each record looked up.
    bool conRechazos = errores_.hayAbiertas(EtapaError::recepcion);
    auto perderGrupo = [&](const ErrorNumerado& e) {
        for (const auto& [numero, id] : enGrupo) resumen.anotar(numero, id, e);
        recibidos_ -= static_cast<long>(enGrupo.size());
        enGrupo.clear();
        grupo.descartar();
        detenida = e;
        if (e.numero() == errores_ado::kDiscoLleno) liberarDiario();
    };
    auto confirmar = [&] {
        try {
            grupo.confirmar();
            enGrupo.clear();
        } catch (const ErrorNumerado& e) {
            perderGrupo(e);
        }
    };
    for (long numero = 1; numero <= registros.cantidad(); ++numero) {
        const ValorJson& registro = registros.elemento(numero);
        const std::string id = idDe(registro);
        if (id.empty()) {
            resumen.sinId(numero);
            continue;
        }
        if (detenida) {
            resumen.anotar(numero, id, *detenida);
            continue;
        }
        try {
            if (!grupo.abierto()) {
                prepararEscritura();
                grupo.abrir();
            }
            recibirRegistro(registro, id, textoDelRegistro(registros, numero, fuente), permitidos,
                            conRechazos);
        } catch (const ErrorNumerado& e) {
            // Refused alone, its neighbours kept; unless the group went with it.
            if (!grupo.abierto() || grupo.perdido()) perderGrupo(e);
            resumen.anotar(numero, id, e);
            continue;
        }
        enGrupo.emplace_back(numero, id);
        ++recibidos_;
        if (grupo.unidadHecha()) confirmar();
    }
    confirmar();
    const std::optional<ErrorNumerado> primero = resumen.informar(interfaz_);
    if (rechazo) *rechazo = primero;
    return registros.cantidad();
}

std::string_view DAO_Conexion::textoDelRegistro(const ColeccionJson& registros, long numero,
                                                std::string_view fuente) {
    const TramoJson tramo = registros.tramo(numero);
    return tramo.fin > tramo.inicio && tramo.fin <= fuente.size()
               ? fuente.substr(tramo.inicio, tramo.fin - tramo.inicio)
               : std::string_view();
}

void DAO_Conexion::recibirRegistro(const ValorJson& registro, const std::string& id,
                                   std::string_view texto, long permitidos, bool& conRechazos) {
    try {
        PuntoDeGuardado unidad(conexion_);
        const DiccionarioJson& campos = registro.diccionario();
        if (!conRechazos || !errores_.registroApartado(id)) guardarRecibido(conexion_, campos, id);
        encolarAcuse(conexion_, campos, id);
        if (conRechazos) errores_.olvidar(falloDe(registro, id, ErrorNumerado(0, "")));
        unidad.liberar();
    } catch (const ErrorNumerado& e) {
        // Undone alone, unless SQLite gave the whole group up: then nothing more can be written.
        conRechazos = true;
        if (!conexion_.enTransaccion() || !guardarAparte(registro, id, texto, e, permitidos)) throw;
    }
}

// A record refused for the permitidos-th time is kept whole, as it came, and its receipt queued,
// so that the server stops sending it and nothing is lost. True when it was kept. The count of
// refusals is written in the group, with the records around it.
bool DAO_Conexion::guardarAparte(const ValorJson& registro, const std::string& id,
                                 std::string_view texto, const ErrorNumerado& error,
                                 long permitidos) {
    if (fallaPasajera(error)) return false;
    const FalloSincronizacion fallo = falloDe(registro, id, error);
    try {
        PuntoDeGuardado unidad(conexion_);
        if (errores_.anotarFallo(fallo) < permitidos) {
            unidad.liberar();
            return false;
        }
        errores_.apartar(fallo, std::string(texto));
        if (registro.esDiccionario()) encolarAcuse(conexion_, registro.diccionario(), id);
        unidad.liberar();
    } catch (const ErrorNumerado&) {
        return false;
    }
    interfaz_.consola("Registro recibido (id " + id + ") guardado aparte tras " +
                      std::to_string(permitidos) + " intentos: error " +
                      std::to_string(error.numero()) + " " + error.descripcion());
    return true;
}

long DAO_Conexion::reponerRegistro(const EntradaError& entrada) {
    const AnalisisJson analisis = analizar(entrada.registro);
    const ValorJson* registro = analisis.correcto();
    if (!registro || !registro->esDiccionario())
        throw ErrorNumerado(errores::kTiposNoCoinciden,
                            "El registro guardado no se puede leer: " + analisis.erroresJson);
    guardarRecibido(conexion_, registro->diccionario(), entrada.idServidor);
    return conexion_
        .consultar("SELECT ID FROM COMUNICACIONES WHERE CAMPO40 = ?",
                   {Variante(entrada.idServidor)}, UsoParametros::Literal)["ID"]
        .aLargo();
}
