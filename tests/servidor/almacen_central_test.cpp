// The relay's store: a store made by the first version is brought up to date keeping its rows,
// acknowledged rows leave after the retention, a batch at a time, on the relay's threads, and
// those threads end without leaving a job running.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "apoyo/base_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "comun/nodo_central.h"
#include "servidor/almacen_sqlite.h"
#include "servidor/retiro_periodico.h"
#include "servidor_en_prueba.h"

namespace {

const std::string& kA = kNodoA;
const std::string& kB = kNodoB;
constexpr double kDia = 86400;

FilaCentral fila(const std::string& remitente, long id, const std::string& servicio,
                 const std::string& destino, const std::string& campo1) {
    FilaCentral f;
    f.remitente = remitente;
    f.idRemitente = id;
    f.servicio = servicio;
    f.tabla = "12";
    f.origen = remitente;
    f.destino = destino;
    f.funcion = "A";
    f.campos[0] = campo1;
    return f;
}

// The store as the first version of the relay made it, with three rows: one waiting for B, one B
// acknowledged, and B's receipt for it.
void crearAlmacenAnterior(const std::string& ruta) {
    Conexion base;
    base.crear(ruta);
    std::string columnas;
    for (int i = 1; i <= 40; ++i) columnas += ", Campo" + std::to_string(i) + " TEXT";
    base.ejecutar(
        "CREATE TABLE FILAS (Id INTEGER PRIMARY KEY AUTOINCREMENT, Remitente TEXT NOT NULL, "
        "IdRemitente LONG NOT NULL, Servicio TEXT, Tabla TEXT, Origen TEXT, Destino TEXT, "
        "Funcion TEXT" +
        columnas + ", Acusada LONG NOT NULL DEFAULT 0, Entregada DOUBLE NOT NULL DEFAULT 0)");
    base.ejecutar("CREATE INDEX IX_FILAS_Remitente ON FILAS (Remitente, IdRemitente)");
    base.ejecutar("CREATE INDEX IX_FILAS_Destino ON FILAS (Destino, Acusada, Id)");
    const char* insertar =
        "INSERT INTO FILAS (Remitente, IdRemitente, Servicio, Tabla, Origen, Destino, Funcion, "
        "Campo1, Acusada) VALUES (?, ?, ?, '12', ?, ?, 'A', ?, ?)";
    for (const auto& [remitente, id, servicio, destino, campo, acusada] :
         std::vector<std::tuple<std::string, int, std::string, std::string, std::string, int>>{
             {kA, 7, "2", kB, "espera", 0},
             {kA, 8, "2", kB, "acusada", 1},
             {kB, 3, "0", kServidorCentral, "2", 0}}) {
        base.ejecutar(insertar, {Variante(remitente), Variante(static_cast<int32_t>(id)),
                                 Variante(servicio), Variante(remitente), Variante(destino),
                                 Variante(campo), Variante(static_cast<int32_t>(acusada))});
    }
}

class AlmacenEnArchivo : public ::testing::Test {
  protected:
    std::string ruta() const { return (carpeta.ruta() / "central.db").string(); }
    Filas filas(const std::string& sql) {
        Conexion base;
        base.abrir(ruta());
        return consultarFilas(base, sql);
    }
    CarpetaTemporal carpeta;
};

}  // namespace

TEST_F(AlmacenEnArchivo, UnAlmacenDeLaVersionAnteriorSeActualizaConservandoSusFilas) {
    crearAlmacenAnterior(ruta());
    const double ahora = segundosDelSistema();
    {
        AlmacenSqlite almacen(ruta());
        EXPECT_FALSE(almacen.guardar(fila(kA, 7, "2", kB, "espera"), ahora));  // already there
        EXPECT_TRUE(almacen.guardar(fila(kA, 7, "2", kB, "otra"), ahora));
        const std::vector<FilaCentral> paraB = almacen.entregar(kB, 50, ahora, ahora);
        ASSERT_EQ(paraB.size(), 2u);
        EXPECT_EQ(paraB[0].id, 1);
        EXPECT_EQ(paraB[0].campos[0], "espera");
        almacen.registrarNodo(kA, "Centro", "clave", ahora);
        // The rows at the end of their way start their retention now, not at the epoch.
        EXPECT_EQ(almacen.retirarAcusadas(ahora - kDia, 100), 0);
    }
    AlmacenSqlite otraVez(ruta());  // opening an up-to-date store changes nothing
    EXPECT_EQ(otraVez.claveDe(kA), "clave");
    // The rows that waited before the upgrade wait from the upgrade on, not since 1970.
    const std::vector<FigurasNodo> figuras = otraVez.figurasDeNodos(ahora);
    const auto b = std::find_if(figuras.begin(), figuras.end(),
                                [](const FigurasNodo& f) { return f.nodo == kB; });
    ASSERT_NE(b, figuras.end());
    EXPECT_EQ(b->pendientes, 2);
    EXPECT_EQ(b->pendienteMasAntigua, ahora);
    EXPECT_EQ(filas("PRAGMA user_version"), (Filas{{"2"}}));
    EXPECT_EQ(
        filas("SELECT Id, Campo1, Acusada FROM FILAS ORDER BY Id"),
        (Filas{{"1", "espera", "0"}, {"2", "acusada", "1"}, {"3", "2", "1"}, {"4", "otra", "0"}}));
    EXPECT_EQ(otraVez.retirarAcusadas(ahora + 1, 100), 2);
}

TEST_F(AlmacenEnArchivo, LasFilasAcusadasSeRetiranTrasLaRetencion) {
    AlmacenSqlite almacen(ruta());
    double ahora = 1.7e9;
    ServicioCentral servicio(almacen, {}, [&ahora] { return ahora; });
    almacen.guardar(fila(kA, 1, "2", kB, "acusada"), ahora);
    almacen.guardar(fila(kA, 2, "2", kB, "sin acuse"), ahora);
    almacen.guardar(fila(kB, 1, "0", kServidorCentral, "1"), ahora);  // the receipt
    almacen.acusar(kB, 1, ahora);
    ahora += 6 * kDia;
    almacen.guardar(fila(kA, 3, "2", kB, "reciente"), ahora);
    almacen.acusar(kB, 4, ahora);

    ahora += 1.5 * kDia;  // the first ones are 7.5 days old, the last one 1.5
    EXPECT_EQ(servicio.retirarAcusadas(100), 2);
    EXPECT_EQ(filas("SELECT Campo1 FROM FILAS ORDER BY Id"), (Filas{{"sin acuse"}, {"reciente"}}));
    // An id retired since is acknowledged again without harm; one never issued is not.
    EXPECT_EQ(almacen.acusar(kB, 1, ahora), ResultadoAcuse::Retirado);
    EXPECT_EQ(almacen.acusar(kB, 99, ahora), ResultadoAcuse::Ajeno);
}

TEST_F(AlmacenEnArchivo, ElRetiroVaPorLotesHastaTerminar) {
    asegurarAplicacion();
    AlmacenSqlite almacen(ruta());
    double ahora = 1.7e9;
    almacen.enTransaccion([&] {
        for (long i = 1; i <= 1200; ++i)
            almacen.guardar(fila(kA, i, "2", kServidorCentral, "x"), ahora);
    });
    ahora += 8 * kDia;
    ServicioCentral servicio(almacen, {}, [&ahora] { return ahora; });
    std::vector<std::string> bitacora;
    TrabajadoresCentral trabajadores({&servicio});
    RetiroPeriodico retiro(trabajadores, [&](const std::string& l) { bitacora.push_back(l); });
    EXPECT_TRUE(retiro.enCurso());  // one batch done, the next ones wait for the event loop
    while (retiro.enCurso()) QCoreApplication::processEvents();
    EXPECT_EQ(filas("SELECT COUNT(*) FROM FILAS"), (Filas{{"0"}}));
    EXPECT_EQ(bitacora,
              (std::vector<std::string>{"retiradas 1200 filas acusadas hace mas de 7 dias"}));
}

// Ending the relay's threads lets the job in hand finish and drops the jobs still waiting, so
// that nothing a job notes into is used once the threads have been ended.
TEST_F(AlmacenEnArchivo, AlTerminarLosHilosAcabanLoEnCursoYDescartanLoQueEspera) {
    asegurarAplicacion();
    AlmacenSqlite almacen(ruta());
    ServicioCentral servicio(almacen, {}, [] { return 1.7e9; });
    TrabajadoresCentral trabajadores({&servicio});
    std::atomic<bool> empezado = false, acabado = false, siguiente = false;
    trabajadores.encargar([&](ServicioCentral&) {
        empezado = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        acabado = true;
        return TrabajadoresCentral::Continuacion{};
    });
    while (!empezado) std::this_thread::yield();
    trabajadores.encargar([&](ServicioCentral&) {
        siguiente = true;
        return TrabajadoresCentral::Continuacion{};
    });
    trabajadores.terminar();
    EXPECT_TRUE(acabado);
    EXPECT_FALSE(siguiente);
    trabajadores.terminar();  // again, as the destructor does
}
