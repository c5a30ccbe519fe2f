// The stores under one fixture: a test of the contract runs on the SQLite store (a file in a
// temporary folder) and on the PostgreSQL store (a new database on the tests' own server).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apoyo/base_temporal.h"
#include "servidor/almacen_central.h"

enum class TipoAlmacen { Sqlite, Postgres };

class ContratoAlmacen : public ::testing::TestWithParam<TipoAlmacen> {
  protected:
    void SetUp() override;

    // Another object (another connection) on the same store.
    std::unique_ptr<AlmacenCentral> abrir() const { return abrirAlmacen(base_); }
    // The next id the store issues is `siguiente` (past 32 bits, for the tests of 64-bit ids).
    void saltarIds(long siguiente);

    std::unique_ptr<AlmacenCentral> almacen;

  private:
    CarpetaTemporal carpeta_;
    std::string base_;
};

// "SQLite" and "PostgreSQL", for the names of the tests.
std::string nombreDelAlmacen(const ::testing::TestParamInfo<TipoAlmacen>& tipo);

// A row of `remitente` with its own Origen, Tabla 12 unless said, and Campo1.
FilaCentral filaDe(const std::string& remitente, long id, const std::string& destino,
                   const std::string& campo1, const std::string& servicio = "2",
                   const std::string& tabla = "12");
