#include "comun/utilidades.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apoyo/interfaz_grabadora.h"
#include "apoyo/regional_por_defecto.h"
#include "comun/fechas.h"
#include "comun/reloj.h"

namespace fs = std::filesystem;

class Utilidades : public RegionalPorDefecto {
  protected:
    void SetUp() override {
        RegionalPorDefecto::SetUp();
        carpeta_ = fs::temp_directory_path() / ("utilidades-" + std::to_string(::getpid()));
        fs::create_directories(carpeta_);
        CarpetaPrograma::fijar(carpeta_.string());
    }
    void TearDown() override {
        fs::remove_all(carpeta_);
        RegionalPorDefecto::TearDown();
    }
    void escribirAcceso(const std::string& contenido) {
        std::ofstream(carpeta_ / "Acceso", std::ios::binary) << contenido;
    }

    fs::path carpeta_;
    InterfazGrabadora interfaz_;
};

TEST_F(Utilidades, LaConfiguracionEsLaPrimeraLineaDeAcceso) {
    escribirAcceso("C:\\pos\\base.accdb\r\notra linea\r\n");
    EXPECT_EQ(leerArchivoConfiguracion(interfaz_), "C:\\pos\\base.accdb");
    escribirAcceso("\nsegunda");
    EXPECT_EQ(leerArchivoConfiguracion(interfaz_), "");
    // A relative path is taken from the folder of "Acceso", not from the current one.
    escribirAcceso("datos/../pos.db\n");
    EXPECT_EQ(leerArchivoConfiguracion(interfaz_),
              (std::filesystem::path(CarpetaPrograma::ruta()) / "pos.db").string());
    EXPECT_TRUE(interfaz_.mensajes.empty());
}

TEST_F(Utilidades, SinArchivoDeConfiguracionAvisaYDevuelveVacio) {
    EXPECT_EQ(leerArchivoConfiguracion(interfaz_), "");
    EXPECT_EQ(interfaz_.mensajes,
              std::vector<std::string>{"No se encuentra archivo de configuracion"});
}

TEST_F(Utilidades, FechaAnioMesDia) {
    EXPECT_EQ(fechaAAAAMMDD(Variante::fecha(*serialDeFecha({2024, 3, 7}))), "2024/03/07");
    EXPECT_EQ(fechaAAAAMMDD(Variante("07/03/2024")), "2024/03/07");
    EXPECT_EQ(fechaAAAAMMDD(Variante("no es fecha")), "");
    EXPECT_EQ(fechaAAAAMMDD(Variante::nulo()), "");
}

TEST_F(Utilidades, ElDiaDeNegocioEmpiezaALasCinco) {
    struct Caso {
        int hora, minuto;
        double minutos;
    } casos[] = {{4, 59, 1739}, {5, 0, 300}, {23, 59, 1439}, {0, 0, 1440}, {12, 30, 750}};
    for (const auto& c : casos) {
        Reloj::fijar(*serialDeFecha({2024, 3, 7, c.hora, c.minuto, 45}));
        EXPECT_EQ(minutosDelDia(), c.minutos) << c.hora << ":" << c.minuto;
    }
}
