#include "contrato_almacen.h"

#include "ado/conexion.h"
#include "postgres_prueba.h"
#include "servidor/postgres.h"

void ContratoAlmacen::SetUp() {
    base_ = GetParam() == TipoAlmacen::Postgres ? ServidorPostgres::baseNueva()
                                                : (carpeta_.ruta() / "central.db").string();
    almacen = abrir();
}

void ContratoAlmacen::saltarIds(long siguiente) {
    const std::string anterior = std::to_string(siguiente - 1);
    if (GetParam() == TipoAlmacen::Postgres) {
        ConexionPg(base_).ejecutarTexto("ALTER TABLE FILAS ALTER COLUMN Id RESTART WITH " +
                                        std::to_string(siguiente));
        return;
    }
    Conexion base;
    base.abrir(base_);
    base.ejecutar(
        "INSERT INTO sqlite_sequence (name, seq) SELECT 'FILAS', 0 WHERE NOT EXISTS "
        "(SELECT 1 FROM sqlite_sequence WHERE name = 'FILAS')");
    base.ejecutar("UPDATE sqlite_sequence SET seq = " + anterior + " WHERE name = 'FILAS'");
}

std::string nombreDelAlmacen(const ::testing::TestParamInfo<TipoAlmacen>& tipo) {
    return tipo.param == TipoAlmacen::Postgres ? "PostgreSQL" : "SQLite";
}

FilaCentral filaDe(const std::string& remitente, long id, const std::string& destino,
                   const std::string& campo1, const std::string& servicio,
                   const std::string& tabla) {
    FilaCentral f;
    f.remitente = remitente;
    f.idRemitente = id;
    f.servicio = servicio;
    f.tabla = tabla;
    f.origen = remitente;
    f.destino = destino;
    f.funcion = "A";
    f.campos[0] = campo1;
    return f;
}
