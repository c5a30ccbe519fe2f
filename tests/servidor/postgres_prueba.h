// A PostgreSQL server of the tests' own, started once per test program (a GoogleTest global
// environment) and stopped at its end: Debian's initdb and pg_ctl in a temporary folder, the
// server listening on a Unix socket in that folder only (no TCP port), run as the unprivileged
// user postgres when the tests run as root (initdb refuses root).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "apoyo/base_temporal.h"

class ServidorPostgres : public ::testing::Environment {
  public:
    void SetUp() override;
    void TearDown() override;

    // A new, empty database on the server; its libpq connection string. Statements that wait
    // for a lock give up after a few seconds, so that a test that should not wait fails instead
    // of hanging.
    static std::string baseNueva();

  private:
    static std::string correrComoServidor(const std::vector<std::string>& orden);

    std::unique_ptr<CarpetaTemporal> carpeta_;
};
