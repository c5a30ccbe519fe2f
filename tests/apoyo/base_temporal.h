// A new database made from the schema in a temporary folder that disappears with the test, for
// every test that needs real tables.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "ado/conexion.h"
#include "apoyo/regional_por_defecto.h"

// A new, empty folder under the system's temporary folder, removed with all it holds at the end.
class CarpetaTemporal {
  public:
    CarpetaTemporal();
    ~CarpetaTemporal();
    CarpetaTemporal(const CarpetaTemporal&) = delete;
    CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

    const std::filesystem::path& ruta() const { return ruta_; }

  private:
    std::filesystem::path ruta_;
};

// Test fixture: `base` is open on a new database file made by `crearBaseDeDatos`, with the
// regional settings and the clock at their defaults.
class BaseTemporal : public RegionalPorDefecto {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string rutaBase() const;
    // Runs each statement through `base`, in order, as one transaction.
    void ejecutarTodas(const std::vector<std::string>& sentencias);

    CarpetaTemporal carpeta;
    Conexion base;
};
