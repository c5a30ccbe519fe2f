#include "ado/estado_conexion.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>

namespace {

// The SQL text of every statement the handle still holds prepared.
std::set<std::string> preparadas(sqlite3* db) {
    std::set<std::string> textos;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        textos.insert(sqlite3_sql(s));
    return textos;
}

std::string sentencia(int numero) {
    return "SELECT " + std::to_string(numero);
}

}  // namespace

// The connection keeps the 128 statements used last: one used again stays, the one used longest
// ago is finalized to make room, and never more than 128 are left prepared.
TEST(EstadoConexion, GuardaLas128SentenciasUsadasUltimoYFinalizaLaMasAntigua) {
    EstadoConexion estado;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    estado.db.reset(db);
    for (int i = 0; i < 128; ++i) estado.preparar(sentencia(i));
    ASSERT_TRUE(preparadas(db).contains(sentencia(0))) << "the text is prepared as written";
    const sqlite3_stmt* primera = estado.preparar(sentencia(0)).sentencia.get();

    estado.preparar(sentencia(128));
    const std::set<std::string> vivas = preparadas(db);
    EXPECT_EQ(vivas.size(), 128u);
    EXPECT_TRUE(vivas.contains(sentencia(0)));  // used again, so not the oldest
    EXPECT_FALSE(vivas.contains(sentencia(1)));
    EXPECT_TRUE(vivas.contains(sentencia(2)));
    EXPECT_TRUE(vivas.contains(sentencia(128)));
    EXPECT_EQ(estado.preparar(sentencia(0)).sentencia.get(), primera);  // kept, not prepared again

    // The statement put out comes back prepared anew, in place of the next oldest.
    estado.preparar(sentencia(1));
    EXPECT_EQ(preparadas(db).size(), 128u);
    EXPECT_TRUE(preparadas(db).contains(sentencia(1)));
    EXPECT_FALSE(preparadas(db).contains(sentencia(2)));
}
