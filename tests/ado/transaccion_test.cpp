// Transactions and savepoints as scopes: what stays in the file on each path out, and what the
// guards do when SQLite gave the transaction up or the connection went first.
#include "ado/transaccion.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "ado/errores_ado.h"
#include "ado/punto_de_guardado.h"
#include "apoyo/base_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "apoyo/numero_de_error.h"

namespace {

// A table whose column A refuses a repeated value by giving up the whole transaction
// (ON CONFLICT ROLLBACK), as SQLite does on its own after a full disk or an I/O error.
class TransaccionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base.crear(ruta());
        base.ejecutar("CREATE TABLE T (A INTEGER UNIQUE ON CONFLICT ROLLBACK)");
    }
    std::string ruta() const { return (carpeta.ruta() / "base.db").string(); }
    void insertar(int a) { base.ejecutar("INSERT INTO T (A) VALUES (?)", {Variante(a)}); }
    Filas filas() { return consultarFilas(base, "SELECT A FROM T ORDER BY A"); }

    CarpetaTemporal carpeta;
    Conexion base;
};

TEST_F(TransaccionTest, SoloLoConfirmadoQueda) {
    {
        Transaccion t(base);
        insertar(1);
        EXPECT_TRUE(t.viva());
        t.confirmar();
        EXPECT_FALSE(t.viva());
        EXPECT_EQ(numeroDeError([&] { t.confirmar(); }), errores_ado::kSinTransaccion);
    }
    {
        Transaccion t(base);
        insertar(2);
    }
    EXPECT_THROW(
        {
            Transaccion t(base);
            insertar(3);
            throw std::runtime_error("a mitad");
        },
        std::runtime_error);
    EXPECT_FALSE(base.enTransaccion());
    EXPECT_EQ(filas(), (Filas{{"1"}}));
}

TEST_F(TransaccionTest, NoSeAnida) {
    Transaccion t(base);
    insertar(1);
    EXPECT_EQ(numeroDeError([&] { Transaccion otra(base); }), errores_ado::kTransaccionAnidada);
    EXPECT_TRUE(t.viva());
    t.confirmar();
    EXPECT_EQ(filas(), (Filas{{"1"}}));
}

// After SQLite gave the transaction up, nothing runs outside it until the guard ends, the commit
// is refused, and the rollback is silent; then the connection works as before.
TEST_F(TransaccionTest, AbandonadaPorSqlite) {
    {
        Transaccion t(base);
        insertar(1);
        EXPECT_EQ(numeroDeError([&] { insertar(1); }), errores_ado::kDuplicado);
        EXPECT_FALSE(t.viva());
        EXPECT_FALSE(base.enTransaccion());
        EXPECT_EQ(numeroDeError([&] { insertar(2); }), errores_ado::kSinTransaccion);
        EXPECT_EQ(numeroDeError([&] { base.consultar("SELECT * FROM T"); }),
                  errores_ado::kSinTransaccion);
        EXPECT_EQ(numeroDeError([&] { t.confirmar(); }), errores_ado::kSinTransaccion);
    }
    EXPECT_EQ(filas(), Filas{});
    Transaccion t(base);
    insertar(3);
    t.confirmar();
    EXPECT_EQ(filas(), (Filas{{"3"}}));
}

// A commit never reports success for a transaction that SQLite gave up, and no other begins
// while the guard that held it lives.
TEST_F(TransaccionTest, AbandonadaNadaSeConfirmaNiEmpiezaHastaQueAcabaLaGuarda) {
    {
        Transaccion t(base);
        insertar(1);
        EXPECT_EQ(numeroDeError([&] { insertar(1); }), errores_ado::kDuplicado);
        EXPECT_EQ(numeroDeError([&] { Transaccion otra(base); }), errores_ado::kSinTransaccion);
        EXPECT_EQ(numeroDeError([&] { t.confirmar(); }), errores_ado::kSinTransaccion);
        EXPECT_EQ(numeroDeError([&] { t.confirmar(); }), errores_ado::kSinTransaccion);
    }
    insertar(2);
    EXPECT_EQ(filas(), (Filas{{"2"}}));
}

TEST_F(TransaccionTest, SobreviveASuConexion) {
    std::optional<Conexion> propia(std::in_place);
    propia->abrir(ruta());
    {
        Transaccion t(*propia);
        propia->ejecutar("INSERT INTO T (A) VALUES (1)");
        propia.reset();
        EXPECT_FALSE(t.viva());
        EXPECT_EQ(numeroDeError([&] { t.confirmar(); }), errores_ado::kSinTransaccion);
    }
    EXPECT_EQ(filas(), Filas{});
}

// A guard left from before the connection was closed and opened again leaves the new
// transaction alone.
TEST_F(TransaccionTest, NoTocaUnaTransaccionPosterior) {
    std::optional<Transaccion> vieja(std::in_place, base);
    insertar(1);
    base.cerrar();
    base.abrir(ruta());
    Transaccion nueva(base);
    insertar(2);
    vieja.reset();
    EXPECT_TRUE(nueva.viva());
    nueva.confirmar();
    EXPECT_EQ(filas(), (Filas{{"2"}}));
}

TEST_F(TransaccionTest, PuntoDeGuardadoDeshaceSoloSuUnidad) {
    Transaccion t(base);
    insertar(1);
    {
        PuntoDeGuardado liberada(base);
        insertar(2);
        {
            PuntoDeGuardado fallida(base);
            insertar(3);
            EXPECT_TRUE(fallida.vivo());
        }
        liberada.liberar();
        EXPECT_FALSE(liberada.vivo());
        EXPECT_EQ(numeroDeError([&] { liberada.liberar(); }), errores_ado::kSinTransaccion);
    }
    {
        PuntoDeGuardado fallida(base);
        insertar(4);
    }
    insertar(5);
    EXPECT_TRUE(t.viva());
    t.confirmar();
    EXPECT_EQ(filas(), (Filas{{"1"}, {"2"}, {"5"}}));
}

TEST_F(TransaccionTest, PuntoDeGuardadoSinTransaccion) {
    EXPECT_EQ(numeroDeError([&] { PuntoDeGuardado p(base); }), errores_ado::kSinTransaccion);
    base.cerrar();
    EXPECT_EQ(numeroDeError([&] { PuntoDeGuardado p(base); }), errores_ado::kObjetoCerrado);
}

// The savepoint went with the transaction: releasing it is refused, dropping it is silent, and
// the transaction is not committed.
TEST_F(TransaccionTest, PuntoDeGuardadoCuandoSqliteAbandonaLaTransaccion) {
    {
        Transaccion t(base);
        insertar(1);
        {
            PuntoDeGuardado unidad(base);
            EXPECT_EQ(numeroDeError([&] { insertar(1); }), errores_ado::kDuplicado);
            EXPECT_FALSE(unidad.vivo());
            EXPECT_EQ(numeroDeError([&] { unidad.liberar(); }), errores_ado::kSinTransaccion);
        }
        EXPECT_EQ(numeroDeError([&] { PuntoDeGuardado otra(base); }), errores_ado::kSinTransaccion);
        EXPECT_EQ(numeroDeError([&] { t.confirmar(); }), errores_ado::kSinTransaccion);
    }
    EXPECT_EQ(filas(), Filas{});
}

}  // namespace
