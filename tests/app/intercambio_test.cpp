#include <gtest/gtest.h>

#include <QSignalBlocker>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "apoyo/filas_de_texto.h"
#include "comun/windows1252.h"
#include "nodo_prueba.h"

namespace {

using Lineas = std::vector<std::string>;

const std::string kCuerpoGetData = std::string("r=servicio/getData&idSyA=") + kNodo;

// The console of a getData step up to the connection.
Lineas trazaHastaConectar() {
    return {"Peticion HTTP: \r\n--", peticion(kCuerpoGetData) + "--",
            "Conectandose al servidor..."};
}

Lineas mas(Lineas lineas, const Lineas& siguientes) {
    lineas.insert(lineas.end(), siguientes.begin(), siguientes.end());
    return lineas;
}

std::string respuesta200(const std::string& cuerpo) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + cuerpo;
}

std::string entradaRespuesta(const std::string& texto) {
    return "Respuesta: \r\n--\r\n" + texto + "\r\n--";
}

class ConversacionConElServidor : public NodoPrueba {};

TEST_F(ConversacionConElServidor, LasDosPeticionesSalenByteAByteEnWindows1252) {
    servidor.agregar({respuesta200("dato=[]")});
    servidor.agregar({respuesta200("dato=[]")});
    paso();
    nodo->intercambio().enviarDatos("[{\"Campo1\":\"Peña & cía\"}]");
    ASSERT_TRUE(esperarHasta([this] { return servidor.peticiones().size() == 2; }));
    EXPECT_EQ(servidor.peticiones()[0], peticion(kCuerpoGetData));
    // Sent as the composer wrote it: nothing escaped, one byte per character.
    EXPECT_EQ(servidor.peticiones()[1], peticion(std::string("r=servicio/setData&idSyA=") + kNodo +
                                                 "&dato=[{\"Campo1\":\"Pe\xF1"
                                                 "a & c\xED"
                                                 "a\"}]"));
}

TEST_F(ConversacionConElServidor, EnviarDatosSinCargaMandaLasFilasPendientesDeLaCola) {
    base.ejecutar(
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Campo1) "
        "VALUES (2, 7, ?, '000000000000000', 'A', 'uno')",
        {Variante(kNodo)});
    const std::string pendientes = nodo->gConexion().getComunicacion();
    servidor.agregar({respuesta200("dato=[]")});
    nodo->ciclo().irAlPaso(PasoCiclo::setData);
    paso();
    ASSERT_EQ(servidor.peticiones().size(), 1u);
    EXPECT_EQ(servidor.peticiones()[0],
              peticion(aWindows1252(std::string("r=servicio/setData&idSyA=") + kNodo +
                                    "&dato=" + pendientes)));
}

TEST_F(ConversacionConElServidor, UnPasoGetDataCompletoDejaSuTrazaEnOrdenYGuardaLoRecibido) {
    // The answer arrives in Windows-1252: "\xF1" is "ñ".
    const std::string respuesta = respuesta200("dato=[" +
                                               registroRecibido("55", "7",
                                                                "Pe\xF1"
                                                                "a") +
                                               "]");
    servidor.agregar({respuesta});
    paso();
    EXPECT_EQ(interfaz.lineasConsola,
              mas(trazaHastaConectar(),
                  {"Conectado, enviando datos...", entradaRespuesta(desdeWindows1252(respuesta))}));
    EXPECT_EQ(
        consultarFilas(base, "SELECT Servicio, Campo1, Campo40 FROM COMUNICACIONES ORDER BY ID"),
        (Filas{{"2", "Peña", "55"}, {"0", "55", "NULL"}}));  // the record and its receipt
    EXPECT_EQ(estadosBandeja(*bandeja),
              (EstadosBandeja{{IconoBandeja::pctConected, "Conectado"},
                              {IconoBandeja::pctOK, "Sincronizacion satisfactoria"}}));
    EXPECT_EQ(nodo->ciclo().pasoSiguiente(), PasoCiclo::setData);
    EXPECT_TRUE(nodo->estado().bufferRespuesta.empty());
}

TEST_F(ConversacionConElServidor, SinFilasPendientesSoloDiceQueNoHayDatosYNoConecta) {
    nodo->ciclo().irAlPaso(PasoCiclo::setData);
    paso();
    EXPECT_EQ(interfaz.lineasConsola, Lineas{"No hay datos para enviar"});
    EXPECT_EQ(servidor.conexiones(), 0);
    EXPECT_EQ(nodo->ciclo().pasoSiguiente(), PasoCiclo::aplicacion);
}

TEST_F(ConversacionConElServidor, LaRespuestaDeSetDataMarcaEnviadasLasFilasConfirmadas) {
    base.ejecutar(
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion) "
        "VALUES (2, 7, ?, '000000000000000', 'A')",
        {Variante(kNodo)});
    const std::string id = consultarFilas(base, "SELECT ID FROM COMUNICACIONES")[0][0];
    servidor.agregar({respuesta200("dato=[{\"valor\":\"" + id + "\"}]\r\n")});
    nodo->ciclo().irAlPaso(PasoCiclo::setData);
    paso();
    EXPECT_EQ(consultarFilas(base, "SELECT Enviado FROM COMUNICACIONES"), (Filas{{"True"}}));
}

// A server that fails in one way or another: the step ends with what it could do, nothing is
// stored, and the cycle's next step runs.
struct Falla {
    const char* nombre;
    bool rechaza;                       // nothing listens on the port
    ServidorPrueba::Conducta conducta;  // otherwise, what the server does
    Lineas traza;                       // the console after "Conectandose al servidor..."
    EstadosBandeja bandeja;
    std::string error;  // the step's failure as --estado shows it
};

const std::string kRecibido = "dato=[" + registroRecibido("55", "7", "x") + "]";
const std::string kSinEstado = "HTTP/1.0 500 Internal Server Error\r\n\r\n" + kRecibido;

void PrintTo(const Falla& falla, std::ostream* os) {
    *os << falla.nombre;
}

class FallasDelServidor : public NodoPrueba, public ::testing::WithParamInterface<Falla> {};

TEST_P(FallasDelServidor, NadaSeGuardaYElCicloSigue) {
    const Falla& falla = GetParam();
    if (falla.rechaza) {
        nodo->intercambio().setPuerto(ServidorPrueba::puertoSinServidor());
    } else {
        servidor.agregar(falla.conducta);
    }
    paso();
    EXPECT_EQ(interfaz.lineasConsola, mas(trazaHastaConectar(), falla.traza));
    EXPECT_EQ(estadosBandeja(*bandeja), falla.bandeja);
    EXPECT_EQ(filasEnCola(), 0);
    EXPECT_FALSE(nodo->estado().ocupado);
    EXPECT_EQ(intercambiosTerminados, 1);
    ASSERT_TRUE(nodo->registro().estado().ultimoError);
    EXPECT_EQ(nodo->registro().estado().ultimoError->descripcion, falla.error);

    paso();
    EXPECT_EQ(interfaz.lineasConsola, Lineas{"No hay datos para enviar"});
}

// An answer that came but was not taken is no success in the tray either.
const EstadosBandeja kConectadoConErrores = {
    {IconoBandeja::pctConected, "Conectado"},
    {IconoBandeja::pctError, "Sincronizacion con errores"}};

INSTANTIATE_TEST_SUITE_P(
    ConversacionConElServidor, FallasDelServidor,
    ::testing::Values(
        Falla{"rechaza",
              true,
              {},
              {"Error de conexion (0): Connection refused"},
              {{IconoBandeja::pctError, "Error de conexion"}},
              "Error de conexion (0): Connection refused"},
        Falla{"cierra_sin_datos",
              false,
              {""},
              {"Conectado, enviando datos...", "El servidor cerro la conexion sin responder"},
              {{IconoBandeja::pctConected, "Conectado"},
               {IconoBandeja::pctError, "Sin respuesta del servidor"}},
              "El servidor cerro la conexion sin responder"},
        Falla{"estado_500",
              false,
              {kSinEstado},
              {"Conectado, enviando datos...", entradaRespuesta(kSinEstado),
               "El servidor respondio HTTP/1.0 500 Internal Server Error, no 200 OK",
               "Ninguna accion realizada"},
              kConectadoConErrores,
              "El servidor respondio HTTP/1.0 500 Internal Server Error, no 200 OK"},
        Falla{"basura",
              false,
              {"basura\nsin forma"},
              {"Conectado, enviando datos...", entradaRespuesta("basura\r\nsin forma"),
               "La respuesta del servidor no es HTTP: no tiene linea de estado",
               "Ninguna accion realizada"},
              kConectadoConErrores,
              "La respuesta del servidor no es HTTP: no tiene linea de estado"},
        Falla{"dato_que_no_es_json",
              false,
              {respuesta200("dato=no es json")},
              {"Conectado, enviando datos...", entradaRespuesta(respuesta200("dato=no es json")),
               "Invalid JSON"},
              kConectadoConErrores,
              "Respuesta que no se puede leer: Invalid JSON"},
        // The parser reads an object; storing wants an array: the error is reported, not fatal.
        Falla{"objeto_en_lugar_de_arreglo",
              false,
              {respuesta200("dato={\"id\":\"1\"}")},
              {"Conectado, enviando datos...",
               entradaRespuesta(respuesta200("dato={\"id\":\"1\"}")), "Error 424: Object required"},
              {{IconoBandeja::pctConected, "Conectado"},
               {IconoBandeja::pctError, "Error 424: Object required"}},
              "Object required"}),
    [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(ConversacionConElServidor,
       UnServidorQueNoCierraCansaAlCicloQueSigueSinPegarSuRestoALaRespuestaSiguiente) {
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[", false});
    tick();
    ASSERT_TRUE(esperarHasta([this] { return !nodo->estado().bufferRespuesta.empty(); }));
    const Lineas traza = interfaz.lineasConsola;
    for (int i = 0; i < CicloSincronizacion::kTicksOcupado; ++i) tick();
    EXPECT_TRUE(nodo->estado().ocupado);
    tick();
    EXPECT_FALSE(nodo->estado().ocupado);
    EXPECT_EQ(pasos, std::vector<int>{0});  // busy ticks start no step
    EXPECT_EQ(interfaz.lineasConsola,
              mas(traza, {"Sin respuesta completa del servidor: no cerro la conexion"}));
    EXPECT_EQ(intercambiosTerminados, 1);

    paso();  // setData: nothing to send
    EXPECT_EQ(interfaz.lineasConsola, Lineas{"No hay datos para enviar"});
    paso();  // apply and purge
    const std::string respuesta = respuesta200(kRecibido);
    servidor.agregar({respuesta});
    paso();  // getData again, on a new connection
    EXPECT_EQ(pasos, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(interfaz.lineasConsola.back(), entradaRespuesta(respuesta));
    EXPECT_EQ(filasEnCola(), 2);  // the record and its receipt
    EXPECT_EQ(intercambiosTerminados, 2);
}

TEST_F(ConversacionConElServidor, UnaRespuestaDeMasDe16MBSeDescartaYSeCierraLaConexion) {
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[", false, true});
    tick();
    ASSERT_TRUE(esperarHasta([this] { return servidor.conexionesTerminadas() == 1; }));
    EXPECT_EQ(interfaz.lineasConsola.back(), "Respuesta descartada: supera los 16 MB");
    EXPECT_FALSE(nodo->estado().ocupado);
    EXPECT_TRUE(nodo->estado().bufferRespuesta.empty());
    EXPECT_EQ(estadosBandeja(*bandeja).back().first, IconoBandeja::pctError);
    EXPECT_EQ(intercambiosTerminados, 1);
    paso();
    EXPECT_EQ(pasos, (std::vector<int>{0, 1}));
}

// The limit is exact: an answer one byte over 16 MB is dropped, one of 16 MB to the byte is read.
TEST_F(ConversacionConElServidor, ElLimiteDe16MBEsExacto) {
    const std::string cabeza = "HTTP/1.0 200 OK\r\n\r\ndato=[";
    const std::string fin = registroRecibido("55", "7", "x") + "]";
    const auto respuestaDe = [&](std::size_t largo) {
        return cabeza + std::string(largo - cabeza.size() - fin.size(), ' ') + fin;
    };
    ASSERT_EQ(Intercambio::kMaximoRespuesta, 16u << 20);
    servidor.agregar({respuestaDe(Intercambio::kMaximoRespuesta + 1)});
    paso();
    EXPECT_EQ(interfaz.lineasConsola.back(), "Respuesta descartada: supera los 16 MB");
    EXPECT_EQ(filasEnCola(), 0);

    paso();  // setData: nothing to send
    paso();  // apply and purge
    servidor.agregar({respuestaDe(Intercambio::kMaximoRespuesta)});
    paso();
    EXPECT_EQ(pasos, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_NE(interfaz.lineasConsola.back(), "Respuesta descartada: supera los 16 MB");
    EXPECT_EQ(filasEnCola(), 2);  // the record and its receipt
}

// An answer of any size leaves a console a person can read: the first 4 kB of it, with what would
// act on a terminal written out, and one line per problem, never one per record.
TEST_F(ConversacionConElServidor, UnaRespuestaEnormeDejaUnaConsolaLegible) {
    const std::string cabeza = "HTTP/1.0 200 OK\r\nX-Titulo: \x1B]0;hola\x07\r\n\r\ndato=[";
    const auto vacios = [&](long cantidad) {
        std::string respuesta = cabeza;
        for (long i = 0; i < cantidad; ++i) respuesta += i ? ",{}" : "{}";
        return respuesta + "]";
    };
    struct Caso {
        long registros;
        std::string ultimaLinea;
    } casos[] = {
        {300000,
         "300000 registros recibidos sin id: se omiten (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...)"},
        // Past the values an answer may hold, the reader stops before it takes the memory.
        {static_cast<long>(Intercambio::kMaximoElementos) + 1,
         "Too many elements at position 3000002: more than 1000000\r\n"},
    };
    for (const Caso& c : casos) {
        interfaz.lineasConsola.clear();
        const std::string respuesta = vacios(c.registros);
        servidor.agregar({respuesta});
        nodo->ciclo().irAlPaso(PasoCiclo::getData);
        paso();
        const Lineas& consola = interfaz.lineasConsola;
        ASSERT_EQ(consola.size(), 6u);
        EXPECT_EQ(consola[4].rfind("Respuesta: \r\n--\r\nHTTP/1.0 200 OK\r\nX-Titulo: "
                                   "\\x1B]0;hola\\x07\r\n\r\ndato=[{},{}",
                                   0),
                  0u);
        EXPECT_NE(consola[4].find("\r\n[... " + std::to_string(respuesta.size()) +
                                  " bytes en total, se muestran los primeros 4096]\r\n--"),
                  std::string::npos);
        EXPECT_EQ(consola[5], c.ultimaLinea);
        std::size_t bytes = 0;
        for (const std::string& linea : consola) bytes += linea.size();
        EXPECT_LT(bytes, 64u * 1024);
    }
    EXPECT_EQ(filasEnCola(), 0);
}

// The 50 busy ticks that an answer is given count from the connection: ticks spent waiting for
// the connection do not shorten it.
TEST_F(ConversacionConElServidor, LosTicksDeLaEsperaDeLaConexionNoAcortanLosDeLaRespuesta) {
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[", false});  // answers in part, holds on
    tick();
    for (int i = 0; i < 20; ++i) tick();  // before the connection is made
    ASSERT_TRUE(nodo->intercambio().esperandoConexion());
    ASSERT_TRUE(esperarHasta([this] { return !nodo->estado().bufferRespuesta.empty(); }));
    for (int i = 0; i < CicloSincronizacion::kTicksOcupado; ++i) tick();
    EXPECT_TRUE(nodo->estado().ocupado);
    tick();
    EXPECT_FALSE(nodo->estado().ocupado);
    EXPECT_EQ(interfaz.lineasConsola.back(),
              "Sin respuesta completa del servidor: no cerro la conexion");
}

// The close event reads what is still in the socket's buffer; when that makes the answer too big,
// the answer is dropped once and the exchange ends once. (The socket's signals are held back
// while the answer arrives, so that all of it is still unread when the close event runs.)
TEST_F(ConversacionConElServidor, UnaRespuestaQueSuperaElLimiteAlCerrarSeDescartaUnaSolaVez) {
    const std::string cabeza = "HTTP/1.0 200 OK\r\n\r\ndato=[";
    servidor.agregar({cabeza + std::string(Intercambio::kMaximoRespuesta, ' ') + "]"});
    tick();
    ASSERT_TRUE(esperarHasta([this] { return servidor.peticiones().size() == 1; }));
    auto* socket = nodo->intercambio().findChild<QTcpSocket*>();
    ASSERT_NE(socket, nullptr);
    {
        const QSignalBlocker retenido(socket);
        ASSERT_TRUE(
            esperarHasta([&] { return socket->state() == QAbstractSocket::UnconnectedState; }));
    }
    emit socket->disconnected();
    EXPECT_EQ(intercambiosTerminados, 1);
    EXPECT_EQ(interfaz.lineasConsola.back(), "Respuesta descartada: supera los 16 MB");
    EXPECT_TRUE(nodo->estado().bufferRespuesta.empty());
}

TEST_F(ConversacionConElServidor,
       UnTickDuranteLaEsperaDeLaConexionNoEmpiezaOtroPasoYElTiempoLaAbandona) {
    ServidorSaturado saturado;
    nodo->intercambio().setPuerto(saturado.puerto());
    tick();
    // Ticks that arrive while the step waits for its connection.
    for (int i = 0; i < CicloSincronizacion::kTicksOcupado; ++i) tick();
    EXPECT_TRUE(nodo->intercambio().esperandoConexion());
    tick();
    EXPECT_FALSE(nodo->intercambio().esperandoConexion());
    EXPECT_EQ(pasos, std::vector<int>{0});
    EXPECT_EQ(interfaz.lineasConsola,
              mas(trazaHastaConectar(), {"Error de conexion (5): Socket operation timed out"}));
    EXPECT_EQ(nodo->ciclo().pasoSiguiente(), PasoCiclo::setData);
    EXPECT_FALSE(nodo->estado().ocupado);
    EXPECT_EQ(estadosBandeja(*bandeja),
              (EstadosBandeja{{IconoBandeja::pctError, "Error de conexion"}}));
    EXPECT_EQ(intercambiosTerminados, 1);
}

}  // namespace

// The wait for a connection that never completes is given up after 50 ticks of the running
// timer, whatever its interval: the timer goes on ticking while the request waits. (Short
// intervals: what counts is ticks, as the test that ticks by hand shows at any pace.)
TEST_F(ConversacionConElServidor, UnaConexionQueNoTerminaSeAbandonaTrasCincuentaTicks) {
    for (const int intervalo : {10, 30}) {
        SCOPED_TRACE(intervalo);
        ServidorSaturado saturado;
        nodo->intercambio().setPuerto(saturado.puerto());
        nodo->ciclo().irAlPaso(PasoCiclo::getData);
        pasos.clear();
        interfaz.lineasConsola.clear();
        int ticks = 0;
        const QMetaObject::Connection contador =
            QObject::connect(&nodo->ciclo().timerOps(), &QTimer::timeout, [&] { ++ticks; });
        const std::string abandono = "Error de conexion (5): Socket operation timed out";
        auto abandonada = [&] {
            return !interfaz.lineasConsola.empty() && interfaz.lineasConsola.back() == abandono;
        };
        nodo->ciclo().timerOps().start(intervalo);
        EXPECT_TRUE(QTest::qWaitFor(abandonada, 52 * intervalo + 20000));
        nodo->ciclo().timerOps().stop();
        QObject::disconnect(contador);
        EXPECT_EQ(pasos, std::vector<int>{0});
        EXPECT_EQ(ticks, 1 + CicloSincronizacion::kTicksOcupado + 1);
    }
}
