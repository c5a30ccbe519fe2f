// The program as people run it: its options, its exit statuses and its output without a window.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>

#include "apoyo/disco_en_memoria.h"
#include "app/instancia_unica.h"
#include "nodo_prueba.h"
#include "programa_en_prueba.h"

namespace {

TEST(Programa, VersionYAyuda) {
    const Salida version = correr({"--version"});
    EXPECT_EQ(version.estado, 0);
    // The project's version and, built from a git tree, the count of commits and the commit.
    EXPECT_TRUE(QRegularExpression(R"(^sincronizador 3\.1\.0(\+\d+\.g[0-9a-f]+)?\n$)")
                    .match(QString::fromStdString(version.salida))
                    .hasMatch())
        << version.salida;
    const Salida ayuda = correr({"--help"});
    EXPECT_EQ(ayuda.estado, 0);
    EXPECT_NE(ayuda.salida.find("--sin-ventana"), std::string::npos);
    const Salida mala = correr({"--ciclos", "cero"});
    EXPECT_EQ(mala.estado, 1);
    EXPECT_NE(mala.errores.find("--ciclos espera un numero entero"), std::string::npos);
}

TEST(Programa, SinVentanaNiConfiguracionTerminaConEstado2TrasSusMensajes) {
    CarpetaTemporal vacia;
    const Salida s = correr({"--sin-ventana", "--carpeta", texto(vacia.ruta())});
    EXPECT_EQ(s.estado, 2);
    const std::string mensaje =
        "No se encuentra archivo de configuracion: " + (vacia.ruta() / "Acceso").string() + "\n";
    EXPECT_EQ(s.errores, mensaje + mensaje + mensaje);
    EXPECT_EQ(s.salida.rfind("No se encuentra la base de datos\n", 0), 0u) << s.salida;
}

TEST(Programa, UnaConfiguracionSinBaseUtilTambienEsEstado2) {
    struct Caso {
        std::string acceso;   // what "Acceso" says; "{}" stands for the folder
        std::string errores;  // what standard error says
    };
    const Caso casos[] = {
        {"{}/no-esta.mdb\n", "Error 3024: Could not find file '"},  // a file that is not there
        {"\n{}/no-esta.mdb\n", "su primera linea esta vacia"},      // only the first line counts
        {"{}\n", "es una carpeta, no el archivo de la base de datos"},  // the folder itself
    };
    for (const Caso& caso : casos) {
        CarpetaTemporal carpeta;
        std::string acceso = caso.acceso;
        for (std::size_t p; (p = acceso.find("{}")) != std::string::npos;) {
            acceso.replace(p, 2, carpeta.ruta().string());
        }
        std::ofstream(carpeta.ruta() / "Acceso") << acceso;
        const Salida s = correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta())});
        EXPECT_EQ(s.estado, 2) << acceso;
        EXPECT_NE(s.errores.find(caso.errores), std::string::npos) << acceso << s.errores;
        EXPECT_EQ(s.salida.rfind("No se encuentra la base de datos\n", 0), 0u) << s.salida;
    }
}

TEST(Programa, UnaSegundaInstanciaEnLaMismaCarpetaTerminaConEstado3) {
    CarpetaTemporal carpeta, otra;
    InstanciaUnica primera(carpeta.ruta().string());
    ASSERT_TRUE(primera.adquirir());
    InstanciaUnica deOtraCarpeta(otra.ruta().string());
    EXPECT_TRUE(deOtraCarpeta.adquirir());  // two nodes on one machine, from two folders
    const Salida s = correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta())});
    EXPECT_EQ(s.estado, 3);
    EXPECT_EQ(s.errores, "La Aplicación ya esta en ejecución\n");
    EXPECT_EQ(s.salida, "");
}

// At log-in the window finds the service working on its folder: it says so in one line and ends,
// with no box left open on the desktop.
TEST(Programa, LaVentanaDelInicioDeSesionNoSeAbreDondeYaTrabajaElServicio) {
    CarpetaTemporal carpeta;
    InstanciaUnica servicio(carpeta.ruta().string());
    ASSERT_TRUE(servicio.adquirir());
    const Salida s = correr({"--carpeta", texto(carpeta.ruta()), "--al-iniciar-sesion"});
    EXPECT_EQ(s.estado, 3);
    // One line of its own (Qt may say something of its own before it, on a desktop it finds).
    EXPECT_TRUE(s.errores.ends_with("sincronizador: " + carpeta.ruta().string() +
                                    " ya tiene un sincronizador (el servicio u otra ventana); "
                                    "esta ventana no se abre\n"))
        << s.errores;
}

// A node that runs without a window until it is stopped, with its output read as it comes.
class NodoEnMarcha {
  public:
    NodoEnMarcha(const std::filesystem::path& carpeta, uint16_t puerto) {
        proceso_.start(QStringLiteral(RUTA_SINCRONIZADOR),
                       {"--sin-ventana", "--carpeta", texto(carpeta), "--servidor",
                        QString("127.0.0.1:%1").arg(puerto), "--intervalo", "20"});
        EXPECT_TRUE(proceso_.waitForStarted(30000));
    }
    ~NodoEnMarcha() {
        if (proceso_.state() == QProcess::NotRunning) return;
        proceso_.kill();
        proceso_.waitForFinished(30000);
    }
    // Waits until it has completed `ciclos` cycles (its apply step has begun that many times).
    bool esperarCiclos(int ciclos) {
        return esperarHasta([&] {
            salida_ += proceso_.readAllStandardOutput().toStdString();
            int pasos = 0;
            for (std::size_t p = 0; (p = salida_.find(" paso 2 ---", p)) != std::string::npos; ++p)
                ++pasos;
            return pasos > ciclos;
        });
    }
    // Sends the signal and waits for the end: the exit status, or -1 when it did not end by
    // itself (a signal not handled kills it).
    int parar(int senal) {
        ::kill(static_cast<pid_t>(proceso_.processId()), senal);
        if (!esperarHasta([&] { return proceso_.state() == QProcess::NotRunning; })) return -2;
        return proceso_.exitStatus() == QProcess::NormalExit ? proceso_.exitCode() : -1;
    }

  private:
    QProcess proceso_;
    std::string salida_;
};

// The lock is a file of the node's folder, made 0660, and held by the kernel for the process: a
// lock a local user holds at its old predictable place in the temporary folder stops nothing, and
// a node killed without a chance to clean up leaves no lock behind.
TEST(Programa, ElBloqueoEsDeLaCarpetaYNoSobreviveAlProceso) {
    CarpetaTemporal carpeta;
    crearNodo(carpeta.ruta(), "00001");
    const QString canonica = QFileInfo(texto(carpeta.ruta())).canonicalFilePath();
    QLockFile ajeno(
        QDir(QDir::tempPath())
            .filePath("sincronizador-" +
                      QString::fromLatin1(
                          QCryptographicHash::hash(canonica.toUtf8(), QCryptographicHash::Sha1)
                              .toHex()
                              .left(16)) +
                      ".lock"));
    ASSERT_TRUE(ajeno.tryLock(0));
    ServidorPrueba servidor;
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    const QStringList una = {"--sin-ventana",
                             "--carpeta",
                             texto(carpeta.ruta()),
                             "--servidor",
                             QString("127.0.0.1:%1").arg(servidor.puerto()),
                             "--ciclos",
                             "1",
                             "--intervalo",
                             "20"};
    const Salida s = correr(una);
    EXPECT_EQ(s.estado, 0) << s.errores;
    struct stat datos {};
    ASSERT_EQ(stat((carpeta.ruta() / InstanciaUnica::kArchivo).c_str(), &datos), 0);
    EXPECT_EQ(datos.st_mode & 07777, 0660u);

    {
        NodoEnMarcha nodo(carpeta.ruta(), ServidorPrueba::puertoSinServidor());
        ASSERT_TRUE(nodo.esperarCiclos(1));
        EXPECT_EQ(nodo.parar(SIGKILL), -1);
    }
    InstanciaUnica libre(carpeta.ruta().string());
    EXPECT_TRUE(libre.adquirir()) << libre.error();
}

// What the lock cannot be made in is said, and the node does not run unguarded.
TEST(Programa, UnaCarpetaDondeNoSePuedeBloquearSeNombra) {
    CarpetaTemporal carpeta;
    std::filesystem::create_directory(carpeta.ruta() / InstanciaUnica::kArchivo);
    const Salida s = correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta())});
    EXPECT_EQ(s.estado, 1);
    EXPECT_EQ(s.errores, "No se puede bloquear la carpeta (" +
                             (carpeta.ruta() / InstanciaUnica::kArchivo).string() +
                             ": Is a directory): quien corre el sincronizador debe poder escribir "
                             "en ella\n");
}

TEST(Programa, CrearBaseCreaUnaBaseNuevaYNoPisaUnaExistente) {
    CarpetaTemporal carpeta;
    const QString ruta = texto(carpeta.ruta() / "nueva.mdb");
    const Salida creada = correr({"--crear-base", ruta});
    EXPECT_EQ(creada.estado, 0) << creada.errores;
    Conexion base;
    base.abrir(ruta.toStdString());
    EXPECT_EQ(base.consultar("SELECT COUNT(*) AS n FROM COMUNICACIONES")["n"].aLargo(), 0);
    base.cerrar();
    const Salida otraVez = correr({"--crear-base", ruta});
    EXPECT_EQ(otraVez.estado, 1);
    EXPECT_NE(otraVez.errores.find(ruta.toStdString()), std::string::npos);
}

class ProgramaSinVentana : public CarpetaDeNodo {};

// systemd's notification socket as a test stands it in: a datagram socket named by
// NOTIFY_SOCKET while it lives, and the messages the program sent to it.
class SocketDeNotificacion {
  public:
    explicit SocketDeNotificacion(const std::filesystem::path& ruta)
        : fd_(socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK, 0)) {
        sockaddr_un direccion{};
        direccion.sun_family = AF_UNIX;
        std::strncpy(direccion.sun_path, ruta.c_str(), sizeof direccion.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion), 0);
        setenv("NOTIFY_SOCKET", ruta.c_str(), 1);
    }
    ~SocketDeNotificacion() {
        unsetenv("NOTIFY_SOCKET");
        close(fd_);
    }

    std::vector<std::string> mensajes() const {
        std::vector<std::string> recibidos;
        char buffer[512];
        for (ssize_t n; (n = recv(fd_, buffer, sizeof buffer, 0)) > 0;)
            recibidos.emplace_back(buffer, static_cast<size_t>(n));
        return recibidos;
    }

  private:
    int fd_;
};

// Under systemd the node says it is ready once started, then that it is alive after each
// completed cycle, and after nothing else.
TEST_F(ProgramaSinVentana, BajoSystemdAvisaQueEstaListoYQueCadaCicloTermina) {
    SocketDeNotificacion systemd(carpeta.ruta() / "notificar");
    ServidorPrueba servidor;
    for (int i = 0; i < 2; ++i) servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    const Salida s = correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta()), "--servidor",
                             QString("127.0.0.1:%1").arg(servidor.puerto()), "--ciclos", "2",
                             "--intervalo", "50"});
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(systemd.mensajes(),
              (std::vector<std::string>{"READY=1", "WATCHDOG=1", "WATCHDOG=1"}));
}

// systemctl stop sends SIGTERM, Ctrl+C SIGINT: the node finishes the step in hand, writes the
// state it had not written yet, lets the lock go and ends with status 0; every record it kept
// came with its receipt.
TEST_F(ProgramaSinVentana, SigtermYSigintLoTerminanLimpiamente) {
    for (const int senal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(senal);
        base.ejecutar("DELETE FROM ESTADO_SINCRONIZADOR");
        ServidorPrueba servidor;
        for (int i = 0; i < 200; ++i) {
            std::string registros;
            for (int r = 0; r < 20; ++r)
                registros += (r ? "," : "") +
                             registroRecibido(std::to_string(senal * 10000 + i * 20 + r), "7", "x");
            servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[" + registros + "]"});
        }
        NodoEnMarcha nodo(carpeta.ruta(), servidor.puerto());
        ASSERT_TRUE(nodo.esperarCiclos(2));
        // The first success is written at once, the later ones within a minute: still unwritten.
        EXPECT_EQ(nodo.parar(senal), 0);

        InstanciaUnica libre(carpeta.ruta().string());
        EXPECT_TRUE(libre.adquirir()) << libre.error();
        EXPECT_EQ(base.consultar("PRAGMA integrity_check").Fields(0).Value().textoONulo(), "ok");
        EXPECT_EQ(base.consultar("SELECT COUNT(*) AS n FROM COMUNICACIONES WHERE Servicio = 2")["n"]
                      .aLargo(),
                  base.consultar("SELECT COUNT(*) AS n FROM COMUNICACIONES WHERE Servicio = 0")["n"]
                      .aLargo());
        EXPECT_FALSE(
            base.consultar("SELECT UltimaAplicacion FROM ESTADO_SINCRONIZADOR")["UltimaAplicacion"]
                .esNull());
    }
}

TEST_F(ProgramaSinVentana, CiclosTerminaTrasLosCiclosPedidosConSuTrazaEnLaSalida) {
    ServidorPrueba servidor;
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    const Salida s = correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta()), "--servidor",
                             QString("127.0.0.1:%1").arg(servidor.puerto()), "--ciclos", "1",
                             "--intervalo", "50"});
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_EQ(s.errores, "");
    EXPECT_EQ(s.salida.find('\r'), std::string::npos);  // plain lines for logs
    const QString salida = QString::fromStdString(s.salida);
    // Each step's trace opens with the local time and the step's number.
    const QRegularExpression pasos(R"(^--- \d\d:\d\d:\d\d paso (\d) ---$)",
                                   QRegularExpression::MultilineOption);
    QStringList numeros;
    for (auto it = pasos.globalMatch(salida); it.hasNext();) numeros << it.next().captured(1);
    EXPECT_EQ(numeros, QStringList({"0", "1", "2"}));
    EXPECT_TRUE(salida.contains(
        "\nConectado, enviando datos...\nRespuesta: \n--\nHTTP/1.0 200 OK\n\ndato=[]\n--\n"));
    EXPECT_TRUE(salida.contains("paso 1 ---\nNo hay datos para enviar\n"));
    EXPECT_TRUE(salida.contains("paso 2 ---\nNada por aplicar\n")) << s.salida;
    EXPECT_TRUE(salida.startsWith(QString("Servidor: 127.0.0.1:%1\nMetodo: POST\nRuta: "
                                          "/sincronizador/\nBase de datos: ")
                                      .arg(servidor.puerto())))
        << s.salida;
    EXPECT_EQ(servidor.peticiones().size(), 1u);
}

}  // namespace

// What is wrong with a branch's configuration or database is said so that a person can act on it.
TEST(Programa, LosMensajesDicenQueFaltaOQueEstaMal) {
    struct Caso {
        const char* nombre;
        // Prepares the folder (and its database) and returns false when the case cannot run here.
        std::function<bool(const std::filesystem::path&)> preparar;
        std::string errores;  // what standard error says
        int estado = 2;       // 4: a cause that passes, after which the service starts it again
    };
    auto baseSin = [](const std::filesystem::path& carpeta, const std::string& sucursal) {
        crearNodo(carpeta, sucursal);
        return true;
    };
    // A branch whose database is on a disk of its own, then made so by `hacer`.
    std::unique_ptr<DiscoEnMemoria> disco;
    auto enDisco = [&](std::function<bool(DiscoEnMemoria&)> hacer) {
        return [&, hacer](const std::filesystem::path& carpeta) {
            disco = std::make_unique<DiscoEnMemoria>(carpeta / "disco", "2m");
            if (!disco->montado()) return false;
            crearNodo(disco->ruta(), "00001");
            std::filesystem::copy_file(disco->ruta() / "Acceso", carpeta / "Acceso");
            return hacer(*disco);
        };
    };
    auto sinAjuste = [&](const char* consulta) {
        return [=](const std::filesystem::path& carpeta) {
            baseSin(carpeta, "00001");
            Conexion base;
            base.abrir((carpeta / "pos.mdb").string());
            base.ejecutar(consulta);
            return true;
        };
    };
    const Caso casos[] = {
        {"Acceso vacio",
         [](const auto& c) { return static_cast<bool>(std::ofstream(c / "Acceso") << "\n"); },
         "no nombra ninguna base de datos: su primera linea esta vacia"},
        {"Acceso es una carpeta",
         [](const auto& c) { return std::filesystem::create_directory(c / "Acceso"); },
         "Acceso es una carpeta"},
        {"sin fecha del sistema",
         sinAjuste("DELETE FROM Comandas WHERE NombreProducto = 'Registro de Control'"),
         ": la fila \"Registro de Control\" de Comandas con la fecha del sistema. Complete la "
         "sucursal con: sincronizador --preparar --fecha AAAA-MM-DD\n"},
        {"sin la clave del cliente", sinAjuste("DELETE FROM XX0100 WHERE NOMBRE = 'CLAVE'"),
         ": el ajuste \"CLAVE\" de XX0100. Complete"},
        {"sin el codigo de la sucursal ni el regimen",
         sinAjuste("DELETE FROM XX0100 WHERE NOMBRE IN ('Codigo Sucursales y Agencias', "
                   "'REGIMEN')"),
         ": el ajuste \"Codigo Sucursales y Agencias\" de XX0100, el ajuste \"REGIMEN\" de "
         "XX0100. Complete la sucursal con: sincronizador --preparar --sucursal CODIGO "
         "--regimen REGIMEN\n"},
        {"disco de solo lectura", enDisco([](DiscoEnMemoria& d) { return d.soloLectura(); }),
         "read-only"},
        {"disco lleno", enDisco([](DiscoEnMemoria& d) {
             d.llenarHasta(0);
             return true;
         }),
         "Not enough space on disk", 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CarpetaTemporal carpeta;
        if (!c.preparar(carpeta.ruta())) {
            std::cout << "[  OMITIDO ] " << c.nombre << ": no se puede montar un disco de prueba\n";
            continue;
        }
        const Salida s = correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta())});
        EXPECT_EQ(s.estado, c.estado);
        EXPECT_NE(s.errores.find(c.errores), std::string::npos) << s.errores;
        disco.reset();
    }
}

TEST(Programa, UnaRutaRelativaSeTomaDeLaCarpetaDeAccesoYUnServidorMaloNombraSuVariable) {
    CarpetaTemporal carpeta;
    crearNodo(carpeta.ruta(), "00001");
    std::ofstream(carpeta.ruta() / "Acceso") << "pos.mdb\r\n";
    const Salida s = correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta()), "--servidor",
                             QString("127.0.0.1:%1").arg(ServidorPrueba::puertoSinServidor()),
                             "--ciclos", "1", "--intervalo", "20"});
    EXPECT_EQ(s.estado, 0) << s.errores;
    EXPECT_NE(s.salida.find("Base de datos: " + (carpeta.ruta() / "pos.mdb").string() + "\n"),
              std::string::npos)
        << s.salida;

    setenv("SINCRONIZADOR_SERVIDOR", "servidor:puerto", 1);
    const Salida mala = correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta())});
    unsetenv("SINCRONIZADOR_SERVIDOR");
    EXPECT_EQ(mala.estado, 1);
    EXPECT_NE(mala.errores.find("SINCRONIZADOR_SERVIDOR"), std::string::npos) << mala.errores;
}
