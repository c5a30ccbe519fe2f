// A test fixture that puts the regional settings and the clock back to their defaults around
// every test, so that a test that changes them cannot leak into the next.
#pragma once

#include <gtest/gtest.h>

#include "comun/regional.h"
#include "comun/reloj.h"

class RegionalPorDefecto : public ::testing::Test {
  protected:
    void SetUp() override { restablecer(); }
    void TearDown() override { restablecer(); }

  private:
    static void restablecer() {
        Regional::restablecer();
        Reloj::liberar();
    }
};
