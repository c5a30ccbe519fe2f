/*
 * Implements the two-branch fixture: the relay's service uses the shared store and a clock of
 * system seconds plus `desfase`, SetUp opens the relay on loopback and then starts both nodes
 * against it, and static helpers run node cycles, queue rows and read a branch's own database.
 */
#include "dos_sucursales.h"

#include "comun/utilidades.h"

AjustesServicio ajustesAbiertos() {
    AjustesServicio ajustes;
    ajustes.reentregaSegundos = 0;
    ajustes.abierto = true;
    return ajustes;
}

// The lambda reads `desfase` on every call, so a test that changes it moves the relay's clock from
// then on.
DosSucursales::DosSucursales(DatosNodo nodo1, DatosNodo nodo2, AjustesServicio ajustes)
    : servicio(almacen, ajustes, [this] { return segundosDelSistema() + desfase; }),
      datos1_(std::move(nodo1)),
      datos2_(std::move(nodo2)) {}

void DosSucursales::SetUp() {
    RegionalPorDefecto::SetUp();
    // Port 0 lets the system choose a free port; central.puerto() then returns the chosen one for
    // the nodes.
    ASSERT_TRUE(central.escuchar(QHostAddress::LocalHost, 0)) << central.error();
    arrancarNodos(servidorLocal(central.puerto()));
}

void DosSucursales::arrancarNodos(const Servidor& servidor) {
    sucursal1 = arrancar(carpeta1, datos1_, interfaz1, servidor);
    sucursal2 = arrancar(carpeta2, datos2_, interfaz2, servidor);
}

std::unique_ptr<Sincronizador> DosSucursales::arrancar(const CarpetaTemporal& carpeta,
                                                       const DatosNodo& datos,
                                                       InterfazGrabadora& interfaz,
                                                       const Servidor& servidor) {
    crearNodo(carpeta.ruta(), datos);
    // Set just before each node is made, so each node is made while the program folder is its own
    // branch's folder.
    CarpetaPrograma::fijar(carpeta.ruta().string());
    auto nodo = std::make_unique<Sincronizador>(
        interfaz, std::make_unique<AreaNotificacionGrabadora>(), servidor);
    EXPECT_TRUE(nodo->arrancar());
    // With the timer stopped, only the steps a test runs move this node.
    nodo->ciclo().timerOps().stop();
    return nodo;
}

void DosSucursales::ciclo(Sincronizador& nodo) {
    // Three steps make one cycle; a failed ASSERT returns only from this helper, not from the
    // calling test.
    for (int paso = 0; paso < 3; ++paso) ASSERT_TRUE(correrPaso(nodo));
}

void DosSucursales::encolar(DAO_Conexion& dao, const std::string& origen,
                            const std::string& destino, int tabla,
                            const std::vector<std::string>& campos) {
    // For campos {"1", "Sopa"} the statement becomes (Servicio, Tabla, Origen, Destino, Funcion,
    // Campo1, Campo2) VALUES (2, ?, ?, ?, 'A', ?, ?), bound to tabla, origen, destino, "1",
    // "Sopa".
    std::string columnas = "Servicio, Tabla, Origen, Destino, Funcion", valores = "2, ?, ?, ?, 'A'";
    std::vector<Variante> parametros = {Variante(static_cast<int32_t>(tabla)), Variante(origen),
                                        Variante(destino)};
    for (std::size_t i = 0; i < campos.size(); ++i) {
        columnas += ", Campo" + std::to_string(i + 1);
        valores += ", ?";
        parametros.emplace_back(campos[i]);
    }
    dao.comandoConValores("INSERT INTO COMUNICACIONES (" + columnas + ") VALUES (" + valores + ")",
                          parametros);
}

std::string DosSucursales::rutaBase(const CarpetaTemporal& carpeta) {
    return (carpeta.ruta() / "pos.mdb").string();
}

Filas DosSucursales::consultar(const CarpetaTemporal& carpeta, const std::string& sql) {
    Conexion base;
    base.abrir(rutaBase(carpeta));
    return consultarFilas(base, sql);
}

long DosSucursales::filasEnCola(const CarpetaTemporal& carpeta) {
    // The count is the first cell of the first row, read as text and parsed by std::stol.
    return std::stol(consultar(carpeta, "SELECT COUNT(*) FROM COMUNICACIONES")[0][0]);
}
