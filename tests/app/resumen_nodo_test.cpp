#include "app/resumen_nodo.h"

#include <gtest/gtest.h>

#include <array>

#include "apoyo/dao_temporal.h"
#include "comun/nodo_central.h"
#include "nodo_prueba.h"

namespace {

constexpr double kMediodia = 45358.5;  // 7 March 2024, 12:00
constexpr double kSegundo = 1.0 / 86400;

const char* const kEsteNodo = "000001234500002";
const char* const kOtroNodo = "000001234500003";

// Branch 00002 of client 0000012345.
class Resumen : public DaoTemporal {
  protected:
    void SetUp() override {
        DaoTemporal::SetUp();
        fijarAjuste("CLAVE", "0000012345");
        fijarAjuste("Codigo Sucursales y Agencias", "00002");
    }
    // A data row of the queue; returns its ID.
    long fila(const std::string& origen, const std::string& destino, bool enviado = false) {
        base.ejecutar(
            "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado) "
            "VALUES (2, 12, ?, ?, 'A', ?)",
            {Variante(origen), Variante(destino), Variante(enviado)});
        return static_cast<long>(base.ultimoRowid());
    }
};

TEST_F(Resumen, CuentaLoQueEsperaSalirYAplicarseSinLoApartado) {
    fila(kEsteNodo, kServidorCentral);
    fila(kEsteNodo, kOtroNodo);
    fila(kEsteNodo, kServidorCentral, true);  // sent: no longer waits
    fila(kOtroNodo, kEsteNodo);
    const long apartada = fila(kOtroNodo, kEsteNodo);
    apartarEntrada(base, {EtapaError::aplicacion, apartada, "", 12, kOtroNodo, 13, "Tipo"});
    apartarEntrada(base, {EtapaError::recepcion, 0, "4711", 12, kOtroNodo, 3464, "Tipos"});

    ResumenNodo resumen;
    resumen.leer(dao);
    EstadoSincronizacion estado;
    estado.getData = kMediodia;
    EXPECT_EQ(resumen.linea(estado, kMediodia + 12 * kSegundo),
              "Por enviar: 2 · Por aplicar: 1 · Apartadas: 2 · Último intercambio: hace 12 s");
    EXPECT_EQ(resumen.aviso(), "2 entradas apartadas");
    ASSERT_TRUE(resumen.situacion());
    EXPECT_EQ(resumen.situacion()->apartadas.size(), 2u);
    // What every request of a node with a key tells the relay, read in one statement.
    const ConteosNodo conteos = dao.getConteos();
    EXPECT_EQ((std::array{conteos.porEnviar, conteos.porAplicar, conteos.apartadas}),
              (std::array{2L, 1L, 2L}));
    // What the apply step compares before and after a pass: the received side alone.
    const ConteosNodo entrada = dao.getConteos(false);
    EXPECT_EQ((std::array{entrada.porEnviar, entrada.porAplicar, entrada.apartadas}),
              (std::array{0L, 1L, 2L}));
}

// The time is the later of the last getData and setData, in two units that show it advancing.
TEST(ResumenTiempo, ElUltimoIntercambioEsElMasRecienteYSeDiceEnDosUnidades) {
    const std::pair<double, const char*> casos[] = {
        {0, "hace 0 s"},           {59, "hace 59 s"},
        {60, "hace 1 min 0 s"},    {3599, "hace 59 min 59 s"},
        {3600, "hace 1 h 0 min"},  {86399, "hace 23 h 59 min"},
        {86400, "hace 1 día 0 h"}, {2 * 86400 + 3 * 3600 + 59, "hace 2 días 3 h"},
        {-30, "hace 0 s"},  // the clock set back
    };
    const ResumenNodo resumen;  // nothing read: the line is the time alone
    EstadoSincronizacion estado;
    EXPECT_EQ(resumen.linea(estado, kMediodia), "Último intercambio: ninguno");
    estado.getData = kMediodia - 3600 * kSegundo;
    estado.setData = kMediodia;
    for (const auto& [segundos, texto] : casos) {
        EXPECT_EQ(resumen.linea(estado, kMediodia + segundos * kSegundo),
                  std::string("Último intercambio: ") + texto)
            << segundos;
    }
    std::swap(estado.getData, estado.setData);
    EXPECT_EQ(resumen.linea(estado, kMediodia + 5 * kSegundo), "Último intercambio: hace 5 s");
}

TEST_F(Resumen, UnaBaseQueNoSePuedeLeerSeDiceEnLaLineaYElAvisoQuedaComoEstaba) {
    apartarEntrada(base, {EtapaError::recepcion, 0, "4711", 12, kOtroNodo, 3464, "Tipos"});
    ResumenNodo resumen;
    resumen.leer(dao);
    EXPECT_EQ(resumen.aviso(), "1 entrada apartada");

    base.ejecutar("DROP TABLE ERRORES_SINCRONIZADOR");
    resumen.leer(dao);
    EXPECT_FALSE(resumen.situacion());
    EXPECT_EQ(resumen.error().rfind("Error ", 0), 0u) << resumen.error();
    EXPECT_EQ(resumen.linea({}, kMediodia), "No se pudo leer la base de datos (" + resumen.error() +
                                                ") · Último intercambio: ninguno");
    EXPECT_EQ(resumen.aviso(), "1 entrada apartada");
}

}  // namespace
