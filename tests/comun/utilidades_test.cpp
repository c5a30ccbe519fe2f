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

// Each message names the file, so that a person knows where to look.
TEST_F(Utilidades, SinArchivoDeConfiguracionLegibleAvisaConSuRutaYDevuelveVacio) {
    const std::string acceso = (carpeta_ / "Acceso").string();
    EXPECT_EQ(leerArchivoConfiguracion(interfaz_), "");
    escribirAcceso("/pos/pos.db\n");
    fs::permissions(carpeta_ / "Acceso", fs::perms::none);
    const bool legible = static_cast<bool>(std::ifstream(carpeta_ / "Acceso"));  // root reads all
    EXPECT_EQ(leerArchivoConfiguracion(interfaz_), legible ? "/pos/pos.db" : "");
    std::vector<std::string> esperados{"No se encuentra archivo de configuracion: " + acceso};
    if (!legible)
        esperados.push_back("No se puede leer el archivo de configuracion " + acceso +
                            ": Permission denied");
    EXPECT_EQ(interfaz_.mensajes, esperados);
}

// An installed program (in /usr/bin, without "Acceso") reads the folder of the service; a copy
// set up beside its "Acceso" reads its own.
TEST_F(Utilidades, LaCarpetaPorOmisionEsLaDelProgramaSoloSiTieneAcceso) {
    EXPECT_EQ(carpetaPorOmision(carpeta_.string()), "/var/lib/sincronizador");
    escribirAcceso("pos.db\n");
    EXPECT_EQ(carpetaPorOmision(carpeta_.string()), carpeta_.string());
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
