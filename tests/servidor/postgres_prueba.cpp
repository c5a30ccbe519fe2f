#include "postgres_prueba.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>

#include "apoyo/proceso.h"
#include "servidor/postgres.h"

namespace {

std::filesystem::path carpetaServidor;
uid_t usuarioServidor = 0;
gid_t grupoServidor = 0;
int basesCreadas = 0;

// Debian's server programs, of the newest version installed.
std::filesystem::path programasPostgres() {
    std::filesystem::path elegida;
    for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql"))
        if (std::filesystem::exists(version.path() / "bin" / "pg_ctl") && version.path() > elegida)
            elegida = version.path();
    if (elegida.empty())
        throw std::runtime_error("PostgreSQL no esta instalado (scripts/instalar-dependencias)");
    return elegida / "bin";
}

std::string conexionA(const std::string& base) {
    return "host=" + carpetaServidor.string() + " dbname=" + base +
           " user=postgres options='-c lock_timeout=5000'";
}

}  // namespace

std::string ServidorPostgres::correrComoServidor(const std::vector<std::string>& orden) {
    std::vector<std::string> linea;
    if (geteuid() == 0) linea = {"runuser", "-u", "postgres", "--"};
    linea.insert(linea.end(), orden.begin(), orden.end());
    const SalidaProceso p = correrProceso(linea);
    if (p.estado != 0)
        throw std::runtime_error(orden[0] + " fallo (" + std::to_string(p.estado) +
                                 "): " + p.salida + p.errores);
    return p.salida;
}

void ServidorPostgres::SetUp() {
    carpeta_ = std::make_unique<CarpetaTemporal>();
    carpetaServidor = carpeta_->ruta();
    if (geteuid() == 0) {
        const passwd* postgres = getpwnam("postgres");
        if (!postgres) throw std::runtime_error("no existe el usuario postgres");
        usuarioServidor = postgres->pw_uid;
        grupoServidor = postgres->pw_gid;
        if (chown(carpetaServidor.c_str(), usuarioServidor, grupoServidor) != 0)
            throw std::runtime_error("no se pudo dar la carpeta al usuario postgres");
    }
    const std::filesystem::path bin = programasPostgres();
    const std::string datos = (carpetaServidor / "datos").string();
    correrComoServidor({(bin / "initdb").string(), "-D", datos, "-U", "postgres", "-A", "trust",
                        "-E", "UTF8", "--locale=C", "--no-sync"});
    // Durability is not what these tests are about: no flush to disk.
    correrComoServidor({(bin / "pg_ctl").string(), "-D", datos, "-w", "-s", "-l",
                        (carpetaServidor / "servidor.log").string(), "-o",
                        "-k " + carpetaServidor.string() +
                            " -c listen_addresses= -c fsync=off -c synchronous_commit=off "
                            "-c full_page_writes=off -c max_connections=200",
                        "start"});
}

void ServidorPostgres::TearDown() {
    correrComoServidor({(programasPostgres() / "pg_ctl").string(), "-D",
                        (carpetaServidor / "datos").string(), "-w", "-s", "-m", "immediate",
                        "stop"});
    carpeta_.reset();
}

std::string ServidorPostgres::baseNueva() {
    const std::string nombre = "prueba" + std::to_string(++basesCreadas);
    ConexionPg(conexionA("postgres")).ejecutarTexto("CREATE DATABASE " + nombre);
    return conexionA(nombre);
}

// The test program's entry: the server for all its tests.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ServidorPostgres);
    return RUN_ALL_TESTS();
}
