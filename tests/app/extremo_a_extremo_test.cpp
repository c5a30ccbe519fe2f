// Two branches of one client and the reference central relay, all on this machine: what one
// branch queues for the other is applied there, receipts go back, and both queues empty. And two
// restaurants of different clients in one process, each node working by its own settings.
#include <gtest/gtest.h>

#include "comun/reloj.h"
#include "comun/windows1252.h"
#include "dos_sucursales.h"

namespace {

TEST_F(DosSucursales, LoQueUnaEncolaSeAplicaEnLaOtraSeAcusaYSePurgaEnAmbas) {
    DAO_Conexion& dao1 = sucursal1->gConexion();
    dao1.comando(
        "INSERT INTO ConGen (Concepto, Tipo, Cuenta) VALUES ('Género ñandú', 'Ingreso', '4135')");
    Recordset concepto = dao1.Query("SELECT * FROM ConGen");
    dao1.encolarRegistro(concepto, 24, "A", "90012345600002");

    ciclo(*sucursal1);  // sent, confirmed by the relay, marked and purged
    EXPECT_EQ(filasEnCola(carpeta1), 0);

    ciclo(*sucursal2);  // received, acknowledged, applied, purged
    EXPECT_EQ(consultar(carpeta2, "SELECT Concepto, Tipo, Cuenta FROM ConGen"),
              (Filas{{"Género ñandú", "Ingreso", "4135"}}));
    EXPECT_EQ(filasEnCola(carpeta2), 0);

    // The receipt stopped the delivery: the next cycle brings nothing to apply again.
    ciclo(*sucursal2);
    EXPECT_EQ(consultar(carpeta2, "SELECT COUNT(*) FROM ConGen"), (Filas{{"1"}}));
    EXPECT_EQ(filasEnCola(carpeta2), 0);
    EXPECT_EQ(consultar(carpeta1, "SELECT COUNT(*) FROM ConGen"), (Filas{{"1"}}));
}

}  // namespace

// Three rows that can never be applied do not hold up the other 197: each stops the pass until
// its third failure, is then set aside and recorded, and everything else goes through.
// Rows that always fail stop the pass for "Minutos Sincronizador" (10) in a row, and the rows
// after them wait; then they are set aside, one after another, and the others are applied.
TEST_F(DosSucursales, TresFilasQueSiempreFallanNoDetienenLasOtras) {
    Conexion base2;
    base2.abrir((carpeta2.ruta() / "pos.mdb").string());
    for (const char* nombre : {"Sopa", "Arroz", "Jugo"})
        base2.ejecutar("INSERT INTO Productos (CodigoAB, NombreProducto) VALUES ('1', ?)",
                       {Variante(nombre)});
    DAO_Conexion& dao1 = sucursal1->gConexion();
    for (int i = 0; i < 197; ++i)
        encolar(dao1, "90012345600001", "90012345600002", 12,
                {"", "CC-" + std::to_string(i), "Cliente " + std::to_string(i)});
    // A known product received again without its tax code: never applied.
    for (const char* nombre : {"Sopa", "Arroz", "Jugo"})
        encolar(dao1, "90012345600001", "90012345600002", 2,
                {"1", nombre, "", "", "", "", "", "", "100"});

    const double mediodia = 46000.5;
    Reloj::fijar(mediodia);
    for (int vez = 0; vez < 6; ++vez) {
        ciclo(*sucursal1);
        ciclo(*sucursal2);
    }
    // The answers of 50 that came before the products were applied; the rest wait behind them.
    EXPECT_EQ(consultar(carpeta2, "SELECT COUNT(*) FROM Terceros"), (Filas{{"150"}}));
    EXPECT_EQ(consultar(carpeta2, "SELECT Estado, Tabla FROM ERRORES_SINCRONIZADOR"),
              (Filas{{"fallando", "2"}}));

    Reloj::fijar(mediodia + 10.0 / (24 * 60));
    for (int vez = 0; vez < 9; ++vez) {
        ciclo(*sucursal1);
        ciclo(*sucursal2);
    }
    Reloj::liberar();
    EXPECT_EQ(filasEnCola(carpeta1), 0);
    EXPECT_EQ(consultar(carpeta2, "SELECT COUNT(*) FROM Terceros"), (Filas{{"197"}}));
    EXPECT_EQ(consultar(carpeta2,
                        "SELECT Etapa, Estado, Tabla, Intentos >= 3, Numero FROM "
                        "ERRORES_SINCRONIZADOR ORDER BY Id"),
              (Filas{{"aplicacion", "apartada", "2", "1", "13"},
                     {"aplicacion", "apartada", "2", "1", "13"},
                     {"aplicacion", "apartada", "2", "1", "13"}}));
    // Only the three rows set aside are left, waiting for someone to retry or discard them.
    EXPECT_EQ(consultar(carpeta2, "SELECT Tabla, Funcion, Campo2 FROM COMUNICACIONES ORDER BY ID"),
              (Filas{{"2", "A", "Sopa"}, {"2", "A", "Arroz"}, {"2", "A", "Jugo"}}));
    EXPECT_EQ(almacen.entregar("90012345600002", 50, 1e12, 1e12).size(), 0u);  // all acknowledged
}

// Text pasted from a word processor (Windows-1252's 0x80..0x9F) reaches the other branch as it
// was written, through the relay.
TEST_F(DosSucursales, LosCaracteresDeWindows1252LleganIntactosALaOtraSucursal) {
    std::string texto = "O’Brien – café…";
    for (unsigned char c = 0x80; c <= 0x9F; ++c)
        texto += desdeWindows1252(std::string(1, static_cast<char>(c)));
    DAO_Conexion& dao1 = sucursal1->gConexion();
    dao1.comandoConValores("INSERT INTO ConGen (Concepto, Tipo, Cuenta) VALUES (?, 'Ingreso', '1')",
                           {Variante(texto)});
    Recordset concepto = dao1.Query("SELECT * FROM ConGen");
    dao1.encolarRegistro(concepto, 24, "A", "90012345600002");
    ciclo(*sucursal1);
    ciclo(*sucursal2);
    EXPECT_EQ(consultar(carpeta2, "SELECT Concepto FROM ConGen"), (Filas{{texto}}));
}

namespace {

// Steps started and timer ticks of a node, counted while it runs on its own timer.
struct Ritmo {
    explicit Ritmo(Sincronizador& nodo)
        : pasos_(QObject::connect(&nodo.ciclo(), &CicloSincronizacion::pasoIniciado,
                                  [this] { ++pasos; })),
          ticks_(
              QObject::connect(&nodo.ciclo().timerOps(), &QTimer::timeout, [this] { ++ticks; })) {}
    ~Ritmo() {
        QObject::disconnect(pasos_);
        QObject::disconnect(ticks_);
    }
    int pasos = 0;
    int ticks = 0;

  private:
    QMetaObject::Connection pasos_, ticks_;
};

}  // namespace

// A backlog drains without waiting for the timer: after a step that moved a full batch the next
// one starts at once. Draining, the timers run (so that a full batch is followed at once) but are
// ticked by hand, each tick followed by the drain it starts; at the strict pace every step waits
// for a tick of the running timer.
TEST_F(DosSucursales, UnAtrasoSeVaciaSinEsperarAlReloj) {
    for (const bool estricto : {false, true}) {
        SCOPED_TRACE(estricto ? "ritmo estricto" : "drenaje");
        DAO_Conexion& dao1 = sucursal1->gConexion();
        dao1.comando("DELETE FROM ConGen");
        Conexion base2;
        base2.abrir(rutaBase(carpeta2));
        base2.ejecutar("DELETE FROM ConGen");
        for (int i = 0; i < 130; ++i)
            encolar(dao1, "90012345600001", "90012345600002", 24,
                    {"0", "concepto " + std::to_string(i), "Ingreso"});
        auto llegaron = [&] {
            return consultar(carpeta2, "SELECT COUNT(*) FROM ConGen") == Filas{{"130"}};
        };
        auto quieto = [](Sincronizador& nodo) {
            return !nodo.estado().ocupado && !nodo.intercambio().esperandoConexion() &&
                   !nodo.ciclo().drenando();
        };
        Ritmo ritmo1(*sucursal1), ritmo2(*sucursal2);
        for (Sincronizador* nodo : {sucursal1.get(), sucursal2.get()}) {
            nodo->ciclo().setDrenaje(!estricto);
            nodo->ciclo().timerOps().start(estricto ? std::chrono::milliseconds(100)
                                                    : std::chrono::hours(1));
        }
        int vueltas = 0;
        if (estricto) {
            EXPECT_TRUE(esperarHasta(llegaron));
        } else {
            while (!llegaron() && vueltas < 10) {
                ++vueltas;
                for (Sincronizador* nodo : {sucursal1.get(), sucursal2.get()}) {
                    nodo->ciclo().timerOps_Timer();
                    EXPECT_TRUE(esperarHasta([&] { return quieto(*nodo); }));
                }
            }
        }
        for (Sincronizador* nodo : {sucursal1.get(), sucursal2.get()})
            nodo->ciclo().timerOps().stop();
        esperarHasta([&] { return quieto(*sucursal1) && quieto(*sucursal2); });
        if (estricto) {
            EXPECT_LE(ritmo1.pasos, ritmo1.ticks);
            EXPECT_LE(ritmo2.pasos, ritmo2.ticks);
        } else {
            // At the timer's pace the sender alone needs three cycles (nine ticks) for its three
            // batches, and the receiver as many after them. Draining, the sender's second tick
            // (setData) sends them all, and the receiver's next getData takes them all: each
            // node is ticked about five times, steps that find nothing to move included.
            EXPECT_TRUE(llegaron());
            EXPECT_LE(vueltas, 6);
            EXPECT_GT(ritmo1.pasos + ritmo2.pasos, 2 * vueltas);  // steps ran between the ticks
        }
    }
}

namespace {

const DatosNodo kFonda{
    .cliente = "900123456", .sucursal = "00001", .regimen = "Comun", .fecha = "2024-03-07"};
const DatosNodo kAsadero{
    .cliente = "800555777", .sucursal = "00003", .regimen = "Simplificado", .fecha = "2024-08-15"};

const std::pair<const char*, const char*> kSucursales[] = {
    {"900123456", "00001"}, {"900123456", "00002"}, {"800555777", "00003"}, {"800555777", "00004"}};

// A branch of each of two clients, each with its own regime and business date. Both sell the same
// hamburger (11900, VAT 19% included) and both know every branch of both clients.
class DosClientes : public DosSucursales {
  protected:
    DosClientes() : DosSucursales(kFonda, kAsadero) {}

    void SetUp() override {
        DosSucursales::SetUp();
        for (const CarpetaTemporal* carpeta : {&carpeta1, &carpeta2}) {
            Conexion base;
            base.abrir(rutaBase(*carpeta));
            base.ejecutar(
                "INSERT INTO XX0100 (NOMBRE, DESCRIPCION, Vr) VALUES ('Impuesto1', 'IVA 19%', 19)");
            base.ejecutar(
                "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad, Impx) VALUES "
                "('101', 'Hamburguesa', 11900, 1)");
            for (const auto& [cliente, sucursal] : kSucursales)
                base.ejecutar("INSERT INTO SucYAgen (idCliente, IdSyA) VALUES (?, ?)",
                              {Variante(cliente), Variante(sucursal)});
        }
    }

    // A delivery order of one hamburger for a new customer, as the central server hands it out.
    void pedidoPara(const std::string& nodo, const std::string& telefono) {
        const FilaCentral pedido{.remitente = kServidorCentral,
                                 .idRemitente = ++pedidos_,
                                 .servicio = "2",
                                 .tabla = "22",
                                 .origen = kServidorCentral,
                                 .destino = nodo,
                                 .funcion = "A",
                                 .campos = {"101", "1", "", "Ana", "Calle 5", telefono}};
        ASSERT_TRUE(almacen.guardar(pedido, segundosDelSistema()));
    }

  private:
    long pedidos_ = 0;
};

// Both nodes run in one process: each order line takes its own node's business date and the tax
// of its regime, and each new customer fans out to the other branches of its node's own client.
TEST_F(DosClientes, CadaNodoTrabajaConSusPropiosAjustes) {
    pedidoPara("90012345600001", "3001111111");
    pedidoPara("80055577700003", "3002222222");
    ciclo(*sucursal1);
    ciclo(*sucursal2);

    const std::string linea =
        "SELECT Fecha, ImpX, ImpVr FROM Comandas WHERE NombreProducto = 'Hamburguesa'";
    EXPECT_EQ(consultar(carpeta1, linea), (Filas{{"07/03/2024", "IVA 19%", "1900"}}));
    EXPECT_EQ(consultar(carpeta2, linea), (Filas{{"15/08/2024", " ", "0"}}));

    const std::string cliente =
        "SELECT Origen, Destino FROM COMUNICACIONES WHERE Tabla = 12 AND Servicio = 2 ORDER BY ID";
    EXPECT_EQ(consultar(carpeta1, cliente),
              (Filas{{"90012345600001", kServidorCentral}, {"90012345600001", "90012345600002"}}));
    EXPECT_EQ(consultar(carpeta2, cliente),
              (Filas{{"80055577700003", kServidorCentral}, {"80055577700003", "80055577700004"}}));
}

}  // namespace
