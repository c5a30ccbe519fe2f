// The one database object of the program: connection and statements, settings and node
// identity, existence checks, and (in later files) the queue, the apply pass and the handlers.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ado/conexion.h"
#include "ado/recordset.h"
#include "comun/cronometro.h"
#include "comun/error_numerado.h"
#include "comun/interfaz.h"
#include "comun/nodo_central.h"
#include "comun/variante.h"
#include "db/ajustes_nodo.h"
#include "db/errores_sincronizador.h"
#include "db/grupo_de_escritura.h"
#include "db/situacion.h"
#include "db/tipos.h"

class ColeccionJson;
class PasadaAplicacion;
class ValorJson;

class DAO_Conexion {
  public:
    explicit DAO_Conexion(Interfaz& interfaz);
    ~DAO_Conexion();
    DAO_Conexion(const DAO_Conexion&) = delete;
    DAO_Conexion& operator=(const DAO_Conexion&) = delete;

    // ---- Connection and statements (db/conexion.cpp) -----------------------------------------

    // The database path; read from "Acceso" the first time it is asked for while empty.
    std::string dataFile();
    void setDataFile(std::string ruta);
    // Opens the file named by dataFile with the provider its name calls for (accdb: ACE 12.0
    // with the database password; anything else: Jet 4.0). Raises when it cannot be opened.
    void conectar();
    void desconectar();
    const std::string& proveedor() const { return conexion_.Provider; }
    const std::string& contrasena() const { return conexion_.Password; }
    Conexion& conexion() { return conexion_; }
    Interfaz& interfaz() { return interfaz_; }

    long comando(std::string_view sql, const std::vector<Variante>& parametros = {});
    Recordset Query(std::string_view sql, const std::vector<Variante>& parametros = {});
    // An updatable set; on any error two message boxes and an unopened set.
    Recordset QueryUpdate(std::string_view sql);
    // The same for values read from the tables or received from the network: every value binds
    // as it is (a text holding "::" is a value, not a named parameter).
    long comandoConValores(std::string_view sql, const std::vector<Variante>& valores);
    Recordset QueryConValores(std::string_view sql, const std::vector<Variante>& valores);
    static bool RsVacio(const Recordset& rs);
    // The value as text with every apostrophe doubled; Null gives the empty text.
    static std::string ValidarSql(const Variante& valor);
    static void CerrarRs(Recordset& rs);
    // True: "2023-05-17" -> "17/05/2023"; False: "17/05/2023" -> "2023-05-17". Positional.
    static std::string convertirFecha(const std::string& fecha, bool direccion);

    // ---- Settings and node identity (db/ajustes.cpp) -----------------------------------------

    // The settings this node keeps for the run, filled at start-up from the readers below.
    AjustesNodo& ajustes() { return ajustes_; }
    const AjustesNodo& ajustes() const { return ajustes_; }
    std::string getFechaSys();
    std::string getFechaSistema();
    std::string getRegimen();
    bool getEsTerminalCliente();
    bool getEsServidor();
    std::string getNombreCliente();
    std::string getIpServidor();
    std::string getClaveCliente();  // the client identifier ("CLAVE")
    std::string getSyASys();        // the node identifier: client identifier + branch code
    std::string getVariableEntorno(const std::string& nombre);
    // Cuts `codigo` to its prefix of gDigitosCodigoInv characters and gives the next code under it.
    Variante NuevoCodigo(std::string& codigo);
    // Reads "Digitos Codigo Inv" into ajustes().gDigitosCodigoInv (4 when it is not a number).
    void cargarDigitosCodigoInv();

    // ---- Existence checks (db/existencias.cpp) ------------------------------------------------

    bool existeTercero(const std::string& documento);
    bool existeSucursal(const std::string& idCliente, const std::string& idSyA);
    bool existeInsumo(const std::string& codigo, const std::string& nombre);
    bool existeProducto(const std::string& codigo, const std::string& nombre);
    void setPreparacion(const std::string& codigo);

    // ---- Queue (db/cola.cpp) ------------------------------------------------------------------

    // The next batch to send: up to 50 pending rows and one request row, as the JSON payload,
    // or "null" when nothing is pending.
    std::string getComunicacion();
    // Stores each received record once (by its server id in Campo40) and queues its receipt.
    // `fuente` is the text the records were parsed from: a record refused too many times is
    // kept as it came. Returns the number of records in the collection; when some could not be
    // stored, `rechazo` (if given) takes the first error, its text the console's line about it.
    long setComunicacion(const ColeccionJson& registros, std::string_view fuente = {},
                         std::optional<ErrorNumerado>* rechazo = nullptr);
    // How many records of the last answer are held now with their receipts (stored then, or
    // before): fewer than it brought when some were refused or the rest could not be written.
    long recibidosUltimaRespuesta() const { return recibidos_; }
    // The current row of `rs` as one outbound queue row (Servicio 2) for `destino`.
    void encolarRegistro(Recordset& rs, int tabla, const std::string& funcion,
                         const std::string& destino);
    // Every row of `rs`, from the current one, for the central server.
    void encolarRegistros(Recordset& rs, int tabla);
    // The current row of `rs` for the central server and for every other branch of the client.
    void setComunicacionSucursales(Recordset& rs, int tabla, const std::string& funcion);
    // Marks sent the rows whose IDs the server confirmed ("valor" of each element), of those in
    // `lote`, the batch just sent: a confirmation of any other row is ignored.
    void marcarEnviados(const ColeccionJson& confirmaciones, const std::set<long>& lote);
    // The IDs of the rows in a payload of getComunicacion.
    static std::set<long> idsDelLote(std::string_view carga);
    void setMarcaEnviado(long id);
    // Purges the confirmed outbound rows and the applied inbound rows.
    void eliminarEnviados();

    // ---- Messages (db/mensajes.cpp) -----------------------------------------------------------

    // Keeps the message in MENSAJE and queues it as a chat row (Tabla 14) for the server.
    void setMensaje(const std::string& mensaje);
    // The 15 newest messages written here, newest first.
    std::vector<clsMensaje> getListaMensajes();
    // Queues a support request (Tabla 20) with the business name; an empty message does nothing.
    void setEMailSoporte(const std::string& primero, const std::string& mensaje,
                         const std::string& tercero);

  private:
    // A request row (Servicio 4) for the server with the values in Campo1, Campo2, ...
    void setSolicitud(int tabla, const std::vector<std::string>& valores);

  public:
    // ---- Catalogue replication (db/inventario.cpp) -------------------------------------------

    // A catalogue request row (Servicio 1) for table code 1, 2 or 3; nothing without a destination.
    void setSolicitudIPR(int tabla, const std::string& funcion, const std::string& destino);
    // Replaces the queued catalogue with three "E" requests and every row of Insumos, Productos
    // and Rzs for the server. Always returns the empty text.
    std::string setInusmosProductosRzs();
    // Empties Insumos and asks the server for the whole catalogue ("A" requests); returns the
    // payload of the catalogue rows still to send, or "null".
    std::string setSolicitudInusmosProductosRzs();
    // Up to 50 catalogue rows still to send to the server, as the payload, or "null".
    std::string getInusmosProductosRzs();
    long getInusmosProductosRzsNum();     // catalogue rows for the server not yet sent
    long getInusmosProductosRzsNumAll();  // catalogue rows for the server, sent or not
    // True once the server has confirmed a catalogue request.
    bool getSolicitudInusmosProductosRzs();

    // ---- Apply pass (db/aplicar.cpp, db/pasada_aplicacion.cpp, the appliers) ----------------

    // Runs the next slice of the apply pass (PasadaAplicacion): the pass covers the rows pending
    // for this node when it starts, in table-code order, however many slices it takes; a slice
    // holds the write lock kDuracionRebanada at most. True when rows of the pass are left for
    // the next slice. An error that stops the pass is raised (ErrorAplicacion) and ends it.
    bool aplicarComunicacion();
    static constexpr std::chrono::milliseconds kDuracionRebanada{500};
    // Told as a pass goes on: after each row applied (its changes in the group, not yet committed)
    // and after each group committed, with the rows applied and committed so far in the pass.
    std::function<void(long aplicadas, long confirmadas, bool alConfirmar)> alAvanzarPasada;
    // The passes a row may fail before it is set aside: the setting "Intentos Sincronizador",
    // 3 when it is missing or not a whole number of at least 1.
    long intentosPermitidos();
    // How long failing rows must have stopped the pass before one is set aside: the setting
    // "Minutos Sincronizador" in minutes, 10 when it is missing or not a number of at least 0.
    double minutosPermitidos();
    // What failed and was set aside or skipped.
    ErroresSincronizador& errores() { return errores_; }
    // Failures that are no fault of a row or record and cure themselves (the database busy, a
    // full, read-only or failing disk, no free delivery table): they never set anything aside.
    static bool fallaPasajera(const ErrorNumerado& error);
    // The clock that the pass and the groups of writes time themselves with (the real one unless
    // a test gives another, which must outlive this object).
    void setCronometro(Cronometro& cronometro) { cronometro_ = &cronometro; }
    Cronometro& cronometro() { return *cronometro_; }

    // ---- What was set aside (db/apartadas.cpp)
    // ---------------------------------------------------

    // The error for an entry number that ERRORES_SINCRONIZADOR does not hold.
    static constexpr long kEntradaInexistente = 3265;
    // Puts an entry set aside back: a queue row is tried again by the next pass (its count starts
    // again), a kept record is stored in the queue as if just received (its receipt went before)
    // and tried by the next pass. The entry keeps its number until the row is applied. Returns
    // what was done; raises for an unknown entry or a record that cannot be stored.
    std::string reintentarApartada(long id);
    // reintentarApartada for every entry set aside, each on its own: what was done with each, or
    // why it could not be put back (`hecho` false), in the entries' order.
    struct Reintento {
        bool hecho;
        std::string texto;
    };
    std::vector<Reintento> reintentarApartadas();
    // Ends an entry for good: its queue row is marked as the pass marks what it applied, and the
    // entry stays, discarded, with the time. Returns what was done; raises for an unknown entry.
    std::string descartarApartada(long id);
    // How the branch stands now (db/situacion.cpp). Without `conOmitidos` the skipped steps are
    // not read and their list stays empty: they only grow until discarded, and a reader that
    // comes after every step (the window's status line) needs only the counts.
    SituacionNodo getSituacion(bool conOmitidos = true);
    // The counts of getSituacion alone, in one statement, cheap enough for every request.
    // Without `conSalida` the rows waiting to be sent, the one count that reads each of them,
    // are not counted (porEnviar is 0): the received side alone is read through its index.
    ConteosNodo getConteos(bool conSalida = true);

    // ---- Third parties (db/terceros.cpp) -------------------------------------------------------

    tipoTercero getTercero(long idTercero);
    tipoTercero getTerceroPorTelefono(const std::string& telefono);
    tipoTercero getTerceroPorDocumento(const std::string& documento);
    tipoTercero getTerceroEmpresa();
    // Creates or refreshes the third party with t's Telefono1 and queues it for the server and
    // the other branches; the IdTercero written, or 0 when t has no name.
    long setTercero(const tipoTercero& t);

    // ---- Products and supplies (db/productos.cpp)
    // ------------------------------------------------

    // The product with that CodigoAB, its tax worked out in regime "Comun"; CodigoAB 0 when none.
    tipoProducto getProducto(const Variante& codigo);
    tipoInsumo getInsumoPorCodigo(long codigo);
    tipoInsumo getInsumoPorNombre(const std::string& nombre);

    // ---- Inventory balances and cost (db/saldos.cpp) --------------------------------------------

    // Sets the unit cost of the supply with that code.
    void setCostoUEPS(double costo, const std::string& codigo);
    // Rebuilds every supply's last counted balance, its date and its balance at the last
    // closing from the saved queries, as one transaction.
    void corregirSaldosInventario();

    // ---- Delivery orders and credit (db/cuentas.cpp, db/domicilios.cpp, db/credito.cpp) -----

    // The error of getMesaDomicilio when every delivery table (2001 to 3000) holds a pending line.
    static constexpr long kSinMesaDomicilio = -2147221504 + 513;  // vbObjectError + 513

    // Stores the order line on `mesa` (the customer's delivery table when empty) with its side
    // dishes, and queues every row it writes for the central server.
    void setCuenta(const clsComandas& comanda,
                   const std::vector<clsAcompanamientos>& acompanamientos, long idTercero,
                   int personas, const std::string& mesa);
    // setCuenta on a given table, without a customer.
    void setCuentaMesa(const clsComandas& comanda,
                       const std::vector<clsAcompanamientos>& acompanamientos,
                       const std::string& mesa, int personas);
    // The customer's open delivery table, or a new one (2002 up; once 3000 is in use, the lowest
    // table without a pending line). Raises kSinMesaDomicilio when every table is taken.
    int getMesaDomicilio(long idCliente);
    // Stores one side dish of the order line `idComanda` and queues it for the central server.
    void setAdicional(long idComanda, long codigoProducto, long codigoAcompanamiento,
                      double cantidad);
    // A payment against the third party's account (a negative ledger movement), and for
    // "Efectivo" or "Tarjeta" the matching cash movement; both queued for the central server.
    bool RegistrarCredito(long idTercero, const std::string& supervisor, double valor,
                          const std::string& concepto, const std::string& especie,
                          const Variante& idFactura, float codigo, const std::string& fechaPago);

  private:
    friend class PasadaAplicacion;
    class ResumenRecepcion;

    // `conRechazos`: some record was refused before, so its count and its keeping are looked up.
    void recibirRegistro(const ValorJson& registro, const std::string& id, std::string_view texto,
                         long permitidos, bool& conRechazos);
    // The record's JSON text as it came, when the text the records were parsed from is known.
    static std::string_view textoDelRegistro(const ColeccionJson& registros, long numero,
                                             std::string_view fuente);
    bool guardarAparte(const ValorJson& registro, const std::string& id, std::string_view texto,
                       const ErrorNumerado& error, long permitidos);
    // A kept record back in the queue, without a second receipt; the ID of its queue row.
    long reponerRegistro(const EntradaError& entrada);
    // Before a write: with little space left on the disk, the write-ahead log is emptied first,
    // so that a write that fails for lack of space leaves nothing committed in it.
    void prepararEscritura();
    // After a write failed for lack of space: the log is copied into the database and truncated.
    void liberarDiario();
    // A received row is done with: marked "X", or deleted when its table code is 0.
    void marcarAplicada(long id, int tabla);
    // A message box; while a write transaction is open it waits until the transaction ends
    // (mostrarAvisosPendientes), and the same text is then shown once per run.
    void avisar(const std::string& texto);
    void mostrarAvisosPendientes();
    int nuevaMesaDomicilio();
    int mesaDomicilioLibre();
    PasadaDetenida pasadaDetenida(double desde);
    tipoInsumo primerInsumo(std::string_view sql, const Variante& parametro);
    tipoTercero primerTercero(std::string_view sql, const std::vector<Variante>& parametros = {});

    std::string valorUnico(std::string_view sql, std::string_view campo, std::string_view falta);
    // The error of a reader that found no row: 3021, naming what is missing and where.
    ErrorNumerado faltaFila(std::string_view falta);
    bool marcaActiva(std::string_view sql);
    bool hayFilas(std::string_view sql, const std::vector<Variante>& parametros = {});

    Interfaz& interfaz_;
    Conexion conexion_;
    AjustesNodo ajustes_;
    ErroresSincronizador errores_{conexion_};
    std::string dataFile_;
    long recibidos_ = 0;
    Cronometro* cronometro_ = &Cronometro::real();
    // When the last group of writes ended, and how long it held the lock: the next one leaves
    // the lock free a moment first.
    GrupoDeEscritura::Anterior ultimoGrupo_;
    std::unique_ptr<PasadaAplicacion> aplicacion_;  // the apply pass, between its slices too
    std::vector<std::string> avisosPendientes_;
    std::set<std::string> avisosMostrados_;
};
