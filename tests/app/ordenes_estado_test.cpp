// How a branch stands, as `sincronizador --estado` tells it, and what `--reintentar` and
// `--descartar` do, run as people run them, also while the node runs on the same folder.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <fstream>

#include "apoyo/filas_de_texto.h"
#include "app/informe_estado.h"
#include "comun/fechas.h"
#include "comun/nodo_central.h"
#include "comun/reloj.h"
#include "dos_sucursales.h"
#include "json/analizador.h"
#include "nodo_prueba.h"
#include "programa_en_prueba.h"

namespace {

// The names of an object's members, in order.
std::vector<std::string> claves(const ValorJson& objeto) {
    std::vector<std::string> nombres;
    for (const auto& m : objeto.diccionario().miembros()) nombres.push_back(m.clave);
    return nombres;
}

std::string textoDe(const ValorJson& valor) {
    return valor.escalar().esNull() ? "null" : valor.escalar().texto();
}

class Estado : public CarpetaDeNodo {
  protected:
    // `sincronizador --estado --json` on this folder: its exit status and the object it printed.
    std::pair<int, ValorJson> estado() {
        const Salida s = correr({"--estado", "--json", "--carpeta", texto(carpeta.ruta())});
        EXPECT_EQ(s.errores, "");
        const AnalisisJson analisis = analizar(s.salida);
        const ValorJson* json = analisis.correcto();
        EXPECT_TRUE(json && json->esDiccionario()) << s.salida;
        return {s.estado, json ? *json : ValorJson()};
    }

    void encolar(int servicio, int tabla, const std::string& origen, const std::string& destino,
                 const std::vector<std::string>& campos = {}) {
        std::string columnas = "Servicio, Tabla, Origen, Destino, Funcion";
        std::string marcas = "?, ?, ?, ?, 'A'";
        std::vector<Variante> valores{Variante(servicio), Variante(tabla), Variante(origen),
                                      Variante(destino)};
        for (std::size_t i = 0; i < campos.size(); ++i) {
            columnas += ", Campo" + std::to_string(i + 1);
            marcas += ", ?";
            valores.emplace_back(campos[i]);
        }
        base.ejecutar("INSERT INTO COMUNICACIONES (" + columnas + ") VALUES (" + marcas + ")",
                      valores, UsoParametros::Literal);
    }

    // One apply pass of this node, in this process, with rows set aside at their first failure.
    void pasadaQueAparta() {
        base.ejecutar(
            "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Intentos Sincronizador', '1')");
        base.ejecutar(
            "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Minutos Sincronizador', '0')");
        InterfazMuda muda;
        DAO_Conexion dao(muda);
        dao.setDataFile(rutaBase());
        dao.conectar();
        dao.aplicarComunicacion();
    }
};

TEST_F(Estado, UnNodoVacioNoTieneNadaPendienteNiApartado) {
    const auto [salida, json] = estado();
    EXPECT_EQ(salida, 1);  // it never exchanged anything with the server: it may be behind
    EXPECT_EQ(claves(json), (std::vector<std::string>{"nodo", "base", "salida", "entrada",
                                                      "apartadas", "omitidos", "ultimoExito",
                                                      "ultimoError", "alDia", "atraso"}));
    const DiccionarioJson& d = json.diccionario();
    EXPECT_EQ(textoDe(d.miembro("nodo")), kNodo);
    EXPECT_EQ(textoDe(d.miembro("base")), rutaBase());
    EXPECT_EQ(claves(d.miembro("salida")),
              (std::vector<std::string>{"pendientes", "porDestino", "masAntigua", "masAntiguaId"}));
    EXPECT_EQ(textoDe(d.miembro("salida").diccionario().miembro("pendientes")), "0");
    EXPECT_EQ(textoDe(d.miembro("salida").diccionario().miembro("masAntigua")), "null");
    EXPECT_EQ(textoDe(d.miembro("entrada").diccionario().miembro("pendientes")), "0");
    EXPECT_EQ(d.miembro("apartadas").coleccion().cantidad(), 0);
    EXPECT_EQ(d.miembro("omitidos").coleccion().cantidad(), 0);
    EXPECT_EQ(claves(d.miembro("ultimoExito")),
              (std::vector<std::string>{"getData", "setData", "aplicacion"}));
    for (const auto& m : d.miembro("ultimoExito").diccionario().miembros())
        EXPECT_EQ(textoDe(m.valor), "null") << m.clave;
    EXPECT_EQ(textoDe(d.miembro("ultimoError")), "null");
    EXPECT_EQ(textoDe(d.miembro("alDia")), "False");
    EXPECT_EQ(textoDe(d.miembro("atraso")), "ningun intercambio con el servidor ha salido bien");
}

TEST_F(Estado, CuentaLoPendientePorDestinoYLoApartadoConSusErrores) {
    encolar(2, 12, kNodo, kServidorCentral);
    encolar(4, 20, kNodo, kServidorCentral);  // a request row is pending too
    encolar(2, 12, kNodo, "90012345600002");
    encolar(2, 12, "0", kServidorCentral);  // local only: never sent
    // Received: a row that applies, one that fails (a movement without a date), one of a code
    // the pass never reads.
    encolar(2, 24, "90012345600002", kNodo, {"1", "Caja"});
    encolar(2, 16, "90012345600002", kNodo, {"", "", "Papa", "Remision", "", "", "x", "5"});
    encolar(2, 23, "90012345600002", kNodo);
    pasadaQueAparta();
    encolar(2, 24, "90012345600002", kNodo, {"2", "Banco"});

    const auto [salida, json] = estado();
    EXPECT_EQ(salida, 1);
    const DiccionarioJson& d = json.diccionario();
    const DiccionarioJson& s = d.miembro("salida").diccionario();
    EXPECT_EQ(textoDe(s.miembro("pendientes")), "3");
    EXPECT_EQ(claves(s.miembro("porDestino")),
              (std::vector<std::string>{kServidorCentral, "90012345600002"}));
    EXPECT_EQ(textoDe(s.miembro("porDestino").diccionario().miembro(kServidorCentral)), "2");
    EXPECT_EQ(textoDe(d.miembro("entrada").diccionario().miembro("pendientes")), "1");
    const ColeccionJson& apartadas = d.miembro("apartadas").coleccion();
    ASSERT_EQ(apartadas.cantidad(), 1);
    const ValorJson& a = apartadas.elemento(1);
    EXPECT_EQ(claves(a),
              (std::vector<std::string>{"id", "idCola", "tabla", "etapa", "origen", "nodoOrigen",
                                        "intentos", "error", "descripcion", "primera", "ultima"}));
    EXPECT_EQ(textoDe(a.diccionario().miembro("idCola")), "6");
    EXPECT_EQ(textoDe(a.diccionario().miembro("tabla")), "16");
    EXPECT_EQ(textoDe(a.diccionario().miembro("etapa")), "aplicacion");
    EXPECT_EQ(textoDe(a.diccionario().miembro("origen")), "aplicacion");  // its old name
    EXPECT_EQ(textoDe(a.diccionario().miembro("nodoOrigen")), "90012345600002");
    EXPECT_EQ(textoDe(a.diccionario().miembro("error")), "3075");
    EXPECT_EQ(textoDe(a.diccionario().miembro("primera")).size(), 19u);  // YYYY-MM-DD HH:MM:SS

    const Salida humano = correr({"--estado", "--carpeta", texto(carpeta.ruta())});
    EXPECT_EQ(humano.estado, 1);
    EXPECT_NE(humano.salida.find("Apartadas: 1"), std::string::npos) << humano.salida;
}

// A row that keeps failing stops the passes: the status says since when, which row, and from
// when it will be set aside (10 minutes after the first stop, once it has failed 3 passes).
TEST_F(Estado, DiceDesdeCuandoEstaDetenidaLaPasadaYCuandoSeAparta) {
    encolar(2, 16, "90012345600002", kNodo, {"", "", "Papa", "Remision", "", "", "x", "5"});
    Reloj::fijar(46000.5);  // 9 December 2025, 12:00
    {
        InterfazMuda muda;
        DAO_Conexion dao(muda);
        dao.setDataFile(rutaBase());
        dao.conectar();
        EXPECT_ANY_THROW(dao.aplicarComunicacion());
    }
    Reloj::liberar();
    const auto [salida, json] = estado();
    const ValorJson& d = json.diccionario().miembro("entrada").diccionario().miembro("detenida");
    EXPECT_EQ(claves(d), (std::vector<std::string>{"desde", "idCola", "tabla", "intentos",
                                                   "intentosPermitidos", "apartadaDesde"}));
    std::vector<std::string> valores;
    for (const auto& m : d.diccionario().miembros()) valores.push_back(textoDe(m.valor));
    EXPECT_EQ(valores, (std::vector<std::string>{"2025-12-09 12:00:00", "1", "16", "1", "3",
                                                 "2025-12-09 12:10:00"}));
    const Salida humano = correr({"--estado", "--carpeta", texto(carpeta.ruta())});
    EXPECT_NE(humano.salida.find("Pasada detenida desde 2025-12-09 12:00:00 por la fila 1 de la "
                                 "cola (Tabla 16): 1 de 3 intentos, error 3075"),
              std::string::npos)
        << humano.salida;
    EXPECT_NE(humano.salida.find("se apartara tras 2 intentos mas, no antes de 2025-12-09 "
                                 "12:10:00"),
              std::string::npos)
        << humano.salida;
}

TEST_F(Estado, ElUltimoPasoFallidoYLosExitosSeConservanTrasReiniciar) {
    // Nothing listens on the port: both exchanges fail, the row stays queued, the apply pass
    // that follows goes well. The branch is behind, and since when its row waits is known.
    encolar(2, 12, kNodo, kServidorCentral);
    const Salida fallida =
        correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta()), "--servidor",
                QString("127.0.0.1:%1").arg(ServidorPrueba::puertoSinServidor()), "--ciclos", "1",
                "--intervalo", "20"});
    EXPECT_EQ(fallida.estado, 0) << fallida.errores;
    auto [salida, json] = estado();
    EXPECT_EQ(salida, 1);
    EXPECT_EQ(textoDe(json.diccionario().miembro("atraso"))
                  .rfind("el ultimo intercambio fallo (setData, error ", 0),
              0u);
    EXPECT_EQ(textoDe(json.diccionario().miembro("ultimoExito").diccionario().miembro("aplicacion"))
                  .size(),
              19u);  // the last step, the apply pass, went well
    const DiccionarioJson& pendiente = json.diccionario().miembro("salida").diccionario();
    EXPECT_EQ(textoDe(pendiente.miembro("masAntiguaId")), "1");
    EXPECT_NE(textoDe(pendiente.miembro("masAntigua")), "null");
    const ValorJson& error = json.diccionario().miembro("ultimoError");
    EXPECT_EQ(claves(error), (std::vector<std::string>{"fecha", "numero", "descripcion", "paso"}));
    EXPECT_EQ(textoDe(error.diccionario().miembro("paso")), "1");
    EXPECT_NE(textoDe(error.diccionario().miembro("descripcion")).find("Error de conexion"),
              std::string::npos);

    base.ejecutar("DELETE FROM COMUNICACIONES");
    ServidorPrueba servidor;
    servidor.agregar({"HTTP/1.0 200 OK\r\n\r\ndato=[]"});
    EXPECT_EQ(correr({"--sin-ventana", "--carpeta", texto(carpeta.ruta()), "--servidor",
                      QString("127.0.0.1:%1").arg(servidor.puerto()), "--ciclos", "1",
                      "--intervalo", "20"})
                  .estado,
              0);
    std::tie(salida, json) = estado();
    EXPECT_EQ(salida, 0);
    const DiccionarioJson& exito = json.diccionario().miembro("ultimoExito").diccionario();
    EXPECT_NE(textoDe(exito.miembro("getData")), "null");
    EXPECT_EQ(textoDe(exito.miembro("setData")), "null");  // nothing was sent
    EXPECT_NE(textoDe(exito.miembro("aplicacion")), "null");
}

// Rows queued while no node runs: the first look notes since when the oldest waits, the next
// ones say the same.
TEST_F(Estado, LaFilaMasAntiguaQueNingunNodoVioQuedaVistaDesdeLaPrimeraMirada) {
    encolar(2, 12, kNodo, kServidorCentral);
    encolar(2, 12, kNodo, "90012345600002");
    const auto [primera, json] = estado();
    const DiccionarioJson& salida = json.diccionario().miembro("salida").diccionario();
    EXPECT_EQ(textoDe(salida.miembro("masAntiguaId")), "1");
    const std::string desde = textoDe(salida.miembro("masAntigua"));
    EXPECT_EQ(desde.size(), 19u) << desde;
    const auto [segunda, otra] = estado();
    EXPECT_EQ(textoDe(otra.diccionario().miembro("salida").diccionario().miembro("masAntigua")),
              desde);
}

// When a branch is behind: a table over the node's state, at 12:00 with 10 minutes allowed.
TEST(Atraso, ElUltimoIntercambioFallidoOViejoAtrasaLaSucursal) {
    const double mediodia = *serialDeFecha({2025, 12, 13, 12, 0, 0});
    const double minuto = 1.0 / (24 * 60);
    // The last successes of getData and setData, and the last error, minutes before noon.
    auto estado = [&](std::optional<double> getData, std::optional<double> setData = {},
                      std::optional<PasoCiclo> fallido = {}, double falloHace = 0) {
        EstadoSincronizacion e;
        if (getData) e.getData = mediodia - *getData * minuto;
        if (setData) e.setData = mediodia - *setData * minuto;
        if (fallido)
            e.ultimoError =
                ErrorDePaso{mediodia - falloHace * minuto, 111, "Connection refused", *fallido};
        return e;
    };
    struct Caso {
        const char* nombre;
        EstadoSincronizacion estado;
        std::string atraso;  // what it says, from its start; empty when the branch keeps up
    } casos[] = {
        {"nunca", estado({}), "ningun intercambio con el servidor ha salido bien"},
        {"bien hace 2 min", estado(2), ""},
        {"setData bien hace 1 min", estado(30, 1), ""},
        {"bien hace 11 min", estado(11), "el ultimo intercambio bueno fue hace 11 min (mas de 10)"},
        {"getData fallo despues", estado(2, {}, PasoCiclo::getData, 1),
         "el ultimo intercambio fallo (getData, error 111: Connection refused)"},
        {"fallo antes del ultimo exito", estado(2, {}, PasoCiclo::setData, 3), ""},
        {"la aplicacion fallo despues", estado(2, {}, PasoCiclo::aplicacion, 1), ""},
    };
    for (const Caso& c : casos) {
        const std::optional<std::string> a = atraso(c.estado, mediodia, 10);
        EXPECT_EQ(a.value_or(""), c.atraso) << c.nombre;
    }
}

// A new database: the node and --estado name everything it lacks at once; --preparar writes the
// branch's settings, and then both go on.
TEST(Preparar, UnaBaseNuevaQuedaListaParaSincronizar) {
    CarpetaTemporal carpeta;
    const QString dir = texto(carpeta.ruta()), ruta = texto(carpeta.ruta() / "pos.db");
    ASSERT_EQ(correr({"--crear-base", ruta}).estado, 0);
    std::ofstream(carpeta.ruta() / "Acceso") << ruta.toStdString() << "\n";
    const std::string falta =
        "Falta en la base de datos " + ruta.toStdString() +
        ": el ajuste \"CLAVE\" de XX0100, el ajuste \"Codigo Sucursales y Agencias\" de XX0100, "
        "el ajuste \"REGIMEN\" de XX0100, la fila \"Registro de Control\" de Comandas con la "
        "fecha del sistema. Complete la sucursal con: sincronizador --preparar --cliente CLAVE "
        "--sucursal CODIGO --regimen REGIMEN --fecha AAAA-MM-DD\n";

    const Salida nodo = correr({"--sin-ventana", "--carpeta", dir});
    EXPECT_EQ(nodo.estado, 2);
    EXPECT_EQ(nodo.errores, falta);
    EXPECT_EQ(nodo.salida.rfind("La base de datos no esta lista para sincronizar\n", 0), 0u)
        << nodo.salida;
    const Salida estado = correr({"--estado", "--carpeta", dir});
    EXPECT_EQ(estado.estado, 2);
    EXPECT_EQ(estado.errores, falta);
    const Salida revision = correr({"--preparar", "--carpeta", dir});
    EXPECT_EQ(revision.estado, 2);
    EXPECT_NE(revision.salida.find("  el ajuste \"CLAVE\" de XX0100 (--cliente CLAVE)\n"),
              std::string::npos)
        << revision.salida;

    const Salida lista =
        correr({"--preparar", "--carpeta", dir, "--cliente", "900123456", "--sucursal", "00001",
                "--regimen", "Comun", "--nombre", "El Fogon", "--identificacion", "900123456",
                "--digitos", "4", "--sucursales", "00001=Norte,00002=Sur"});
    EXPECT_EQ(lista.estado, 0) << lista.errores;
    EXPECT_NE(lista.salida.find("\nLa sucursal 90012345600001 esta lista para sincronizar.\n"),
              std::string::npos)
        << lista.salida;
    EXPECT_EQ(correr({"--estado", "--carpeta", dir}).errores, "");
    const Salida corre = correr({"--sin-ventana", "--carpeta", dir, "--servidor",
                                 QString("127.0.0.1:%1").arg(ServidorPrueba::puertoSinServidor()),
                                 "--ciclos", "1", "--intervalo", "20"});
    EXPECT_EQ(corre.estado, 0) << corre.errores;
}

TEST_F(Estado, SinConfiguracionEsEstado2YUnaEntradaDesconocidaEs1) {
    CarpetaTemporal vacia;
    const Salida sin = correr({"--estado", "--carpeta", texto(vacia.ruta())});
    EXPECT_EQ(sin.estado, 2);
    EXPECT_NE(sin.errores.find("No se encuentra archivo de configuracion: " +
                               (vacia.ruta() / "Acceso").string()),
              std::string::npos);
    for (const QString& orden : {QString("--reintentar"), QString("--descartar")}) {
        const Salida s = correr({orden, "42", "--carpeta", texto(carpeta.ruta())});
        EXPECT_EQ(s.estado, 1) << orden.toStdString();
        EXPECT_NE(s.errores.find("No hay ninguna entrada numero 42"), std::string::npos)
            << s.errores;
    }
}

// An administrator mends what the rows needed and retries one, discards the other, while the
// node runs on the same folder: the retried row is applied once, the discarded one never.
TEST_F(Estado, ReintentarYDescartarMientrasElNodoCorre) {
    base.ejecutar(
        "INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('CC-9', 'Ana')");  // credit's owner
    encolar(2, 111, kServidorCentral, kNodo, {"CC-9", "no es un numero"});
    encolar(2, 16, "90012345600002", kNodo, {"", "", "Papa", "Remision", "", "", "x", "5"});
    pasadaQueAparta();
    const Filas apartadas =
        consultarFilas(base,
                       "SELECT Id FROM ERRORES_SINCRONIZADOR WHERE Estado = 'apartada' "
                       "ORDER BY IdCola");
    ASSERT_EQ(apartadas.size(), 2u);

    AlmacenSqlite almacen("");
    ServicioCentral servicio(almacen, ajustesAbiertos());
    ServidorCentral central(servicio);
    ASSERT_TRUE(central.escuchar(QHostAddress::LocalHost, 0));
    QProcess nodo;
    nodo.start(QStringLiteral(RUTA_SINCRONIZADOR),
               {"--sin-ventana", "--carpeta", texto(carpeta.ruta()), "--servidor",
                QString("127.0.0.1:%1").arg(central.puerto()), "--intervalo", "20"});
    ASSERT_TRUE(nodo.waitForStarted(30000));

    base.ejecutar("UPDATE COMUNICACIONES SET Campo2 = '5000' WHERE Tabla = 111");
    const Salida reintento = correr({"--reintentar", QString::fromStdString(apartadas[0][0]),
                                     "--carpeta", texto(carpeta.ruta())});
    EXPECT_EQ(reintento.estado, 0) << reintento.errores;
    EXPECT_NE(reintento.salida.find("se intentara otra vez"), std::string::npos);
    const Salida descarte = correr({"--descartar", QString::fromStdString(apartadas[1][0]),
                                    "--carpeta", texto(carpeta.ruta())});
    EXPECT_EQ(descarte.estado, 0) << descarte.errores;
    EXPECT_NE(descarte.salida.find("descartada"), std::string::npos);

    EXPECT_TRUE(esperarHasta([&] {
        return consultarFilas(base, "SELECT COUNT(*) FROM COMUNICACIONES WHERE Destino = '" +
                                        std::string(kNodo) + "' AND Funcion <> 'X'") ==
               Filas{{"0"}};
    }));
    QTest::qWait(300);  // more passes: none applies anything again
    nodo.terminate();
    nodo.waitForFinished(30000);
    EXPECT_EQ(consultarFilas(base, "SELECT Valor FROM CxPg"), (Filas{{"-5000"}}));
    EXPECT_EQ(consultarFilas(base, "SELECT COUNT(*) FROM MovInvHoy"), (Filas{{"0"}}));
    EXPECT_EQ(consultarFilas(base, "SELECT Estado FROM ERRORES_SINCRONIZADOR ORDER BY Id"),
              (Filas{{"descartada"}}));
}

}  // namespace
