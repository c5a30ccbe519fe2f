#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "ado/dialecto_jet.h"
#include "apoyo/cola_temporal.h"
#include "apoyo/cronometro_manual.h"
#include "apoyo/disco_en_memoria.h"
#include "apoyo/numero_de_error.h"
#include "comun/regional.h"
#include "db/consultas_cola.h"
#include "esquema/esquema.h"

namespace {

class Cola : public ColaTemporal {};

// A received record with every member the server sends: Campo1 "contenido", Campo39 "c39", the
// other content members empty, and a Campo40 that must not be read.
std::string registro(const std::string& id, const std::string& tabla,
                     const std::string& enviado = "False", const std::string& destino = kNodo) {
    std::string json = "{\"id\":\"" + id + "\",\"Servicio\":\"2\",\"Tabla\":\"" + tabla +
                       "\",\"Origen\":\"000001234500001\",\"Destino\":\"" + destino +
                       "\",\"Funcion\":\"A\",\"Enviado\":\"" + enviado +
                       "\",\"Campo1\":\"contenido\"";
    for (int i = 2; i <= 38; ++i) json += ",\"Campo" + std::to_string(i) + "\":\"\"";
    return json + ",\"Campo39\":\"c39\",\"Campo40\":\"no se lee\"}";
}

ColeccionJson respuesta(const std::vector<std::string>& registros) {
    std::string json = "[";
    for (const auto& r : registros) json += (json.size() > 1 ? "," : "") + r;
    return coleccionDe(json + "]");
}

ColeccionJson confirmacion(long id) {
    return coleccionDe("[{\"valor\":\"" + std::to_string(id) + "\"}]");
}

TEST_F(Cola, UnaFilaSalienteDesdeQueSeEncolaHastaQueSePurga) {
    base.ejecutar("INSERT INTO Insumos (Codigo, Nombre, Cantidad) VALUES ('0101', 'Papa', 2.5)");
    Recordset rs = dao.Query("SELECT Codigo, Nombre, Cantidad FROM Insumos");
    dao.encolarRegistro(rs, 1, "A", kServidor);

    // Every column, in the table's order, as a JSON string.
    const ColeccionJson lote = coleccionDe(dao.getComunicacion());
    ASSERT_EQ(lote.cantidad(), 1);
    std::vector<std::pair<std::string, std::string>> miembros;
    for (const auto& m : lote.elemento(1).diccionario().miembros()) {
        EXPECT_TRUE(m.valor.escalar().esTexto()) << m.clave;
        miembros.emplace_back(m.clave, m.valor.escalar().textoONulo());
    }
    std::vector<std::pair<std::string, std::string>> esperados = {
        {"ID", "1"},          {"Servicio", "2"},      {"Tabla", "1"},
        {"Origen", kNodo},    {"Destino", kServidor}, {"Funcion", "A"},
        {"Enviado", "False"}, {"Campo1", "0101"},     {"Campo2", "Papa"},
        {"Campo3", "2.5"}};
    for (int i = 4; i <= 40; ++i) esperados.emplace_back("Campo" + std::to_string(i), "");
    EXPECT_EQ(miembros, esperados);

    dao.marcarEnviados(confirmacion(1), {1});
    EXPECT_EQ(dao.getComunicacion(), "null");
    EXPECT_EQ(cola({"Enviado"}), (Filas{{"True"}}));  // kept until the purge
    dao.eliminarEnviados();
    EXPECT_TRUE(cola({"ID"}).empty());
}

TEST_F(Cola, ElLoteLlevaLasCincuentaFilasMasAntiguasYUnaSolicitud) {
    // Rows that are never sent, with the lowest IDs.
    agregarFila({.destino = kNodo});
    agregarFila({.origen = "0"});
    agregarFila({.tabla = std::nullopt});
    agregarFila({.enviado = true});
    std::vector<std::string> datos, solicitudes;
    for (int i = 0; i < 123; ++i) {
        const bool solicitud = i == 10 || i == 60 || i == 110;
        const long id = agregarFila({.servicio = solicitud ? 4 : 2, .campo1 = "C:\\temp\\x"});
        (solicitud ? solicitudes : datos).push_back(std::to_string(id));
    }

    const std::string carga = dao.getComunicacion();
    std::vector<std::string> ids = miembroDeCada(carga, "ID");
    ASSERT_EQ(ids.size(), 51u);
    const auto solicitud =
        std::find_first_of(ids.begin(), ids.end(), solicitudes.begin(), solicitudes.end());
    ASSERT_NE(solicitud, ids.end());
    ids.erase(solicitud);
    std::sort(ids.begin(), ids.end(),
              [](const auto& a, const auto& b) { return std::stol(a) < std::stol(b); });
    EXPECT_EQ(ids, std::vector<std::string>(datos.begin(), datos.begin() + 50));
    EXPECT_EQ(carga.substr(0, 2), "[{");
    EXPECT_NE(carga.find("},\r\n{"), std::string::npos);
    EXPECT_NE(carga.find("\"Campo1\":\"C:tempx\""), std::string::npos);  // backslashes removed

    base.ejecutar("UPDATE COMUNICACIONES SET Enviado = TRUE WHERE Servicio <> 4");
    EXPECT_EQ(miembroDeCada(dao.getComunicacion(), "Servicio"), (std::vector<std::string>{"4"}));
}

TEST_F(Cola, UnRegistroRecibidoSeGuardaUnaVezConSuAcuseYSePurgaAplicado) {
    const ColeccionJson llegada = respuesta({registro("77", "12", "True")});
    EXPECT_EQ(dao.setComunicacion(llegada), 1);
    EXPECT_EQ(dao.setComunicacion(llegada), 1);  // received again: nothing new
    EXPECT_EQ(
        cola({"Servicio", "Tabla", "Origen", "Destino", "Funcion", "Enviado", "Campo1", "Campo2",
              "Campo39", "Campo40"}),
        (Filas{{"2", "12", "000001234500001", kNodo, "A", "True", "contenido", "", "c39", "77"},
               {"0", "12", kNodo, kServidor, "A", "False", "77", "NULL", "NULL", "NULL"}}));

    // Only the receipt leaves; once confirmed, and the record applied, both are purged.
    const std::vector<std::string> ids = miembroDeCada(dao.getComunicacion(), "ID");
    ASSERT_EQ(ids.size(), 1u);
    dao.marcarEnviados(confirmacion(std::stol(ids[0])), {std::stol(ids[0])});
    base.ejecutar("UPDATE COMUNICACIONES SET FUNCION = 'X' WHERE Servicio = 2");
    dao.eliminarEnviados();
    EXPECT_TRUE(cola({"ID"}).empty());
}

// A record applied before its receipt left is kept, so that the server's next answer, which may
// still hold it, does not store and apply it a second time.
TEST_F(Cola, UnRegistroAplicadoEsperaASuAcuseAntesDePurgarse) {
    dao.setComunicacion(respuesta({registro("77", "12", "True")}));
    base.ejecutar("UPDATE COMUNICACIONES SET FUNCION = 'X' WHERE Servicio = 2");
    dao.eliminarEnviados();
    dao.setComunicacion(
        respuesta({registro("77", "12", "True")}));  // the server has not seen the receipt
    EXPECT_EQ(cola({"Servicio", "Funcion"}), (Filas{{"2", "X"}, {"0", "A"}}));

    const std::vector<std::string> ids = miembroDeCada(dao.getComunicacion(), "ID");
    dao.marcarEnviados(confirmacion(std::stol(ids.at(0))), {std::stol(ids.at(0))});
    dao.eliminarEnviados();
    EXPECT_TRUE(cola({"ID"}).empty());
}

TEST_F(Cola, SoloLasTablasPositivasLlevanAcuse) {
    struct Caso {
        const char* id;
        const char* tabla;
        Filas filas;  // Servicio, Campo1, Campo40
    } casos[] = {
        {"77", "12", {{"2", "contenido", "77"}, {"0", "77", "NULL"}}},
        {"78", "0", {{"2", "contenido", "78"}}},
        {"79", "-3", {{"2", "contenido", "79"}}},
        {"", "5", {}},  // without an id: nothing stored, no receipt
    };
    for (const auto& c : casos) {
        base.ejecutar("DELETE FROM COMUNICACIONES");
        dao.setComunicacion(respuesta({registro(c.id, c.tabla)}));
        EXPECT_EQ(cola({"Servicio", "Campo1", "Campo40"}), c.filas)
            << "id " << c.id << ", Tabla " << c.tabla;
    }
    // A record stored earlier whose receipt is gone gets a new receipt, and is not stored again.
    base.ejecutar("DELETE FROM COMUNICACIONES");
    dao.setComunicacion(respuesta({registro("80", "12")}));
    base.ejecutar("DELETE FROM COMUNICACIONES WHERE Servicio = 0");
    dao.setComunicacion(respuesta({registro("80", "12")}));
    EXPECT_EQ(cola({"Servicio", "Campo1"}), (Filas{{"2", "contenido"}, {"0", "80"}}));
}

// Received values are bound, and bound as they came. Spliced into the duplicate check, the first
// id would find the row already there and its record would be taken for a duplicate; read as
// "nombre::valor", the texts of the second record would lose their first part.
TEST_F(Cola, LosValoresRecibidosSeGuardanTalComoLlegan) {
    base.ejecutar(
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Destino, Campo40) VALUES (2, 12, 'x', '5')");
    const std::string id = "x' OR '1'='1";
    std::string conDosPuntos = registro("7::8", "12");
    conDosPuntos.replace(conDosPuntos.find("contenido"), 9, "nota::sin cebolla");
    const ColeccionJson llegada =
        respuesta({registro(id, "12", "False", "O'Higgins"), conDosPuntos});
    dao.setComunicacion(llegada);
    dao.setComunicacion(llegada);
    EXPECT_EQ(cola({"Servicio", "Origen", "Destino", "Campo1", "Campo40"}),
              (Filas{{"2", "NULL", "x", "NULL", "5"},
                     {"2", "000001234500001", "O'Higgins", "contenido", id},
                     {"0", "O'Higgins", kServidor, id, "NULL"},
                     {"2", "000001234500001", kNodo, "nota::sin cebolla", "7::8"},
                     {"0", kNodo, kServidor, "7::8", "NULL"}}));
    EXPECT_TRUE(interfaz.lineasConsola.empty());
}

// A record and its receipt are written together: when the receipt cannot be written, the record
// is not kept either, and it is stored whole when it comes again. A missing member is empty.
TEST_F(Cola, UnRegistroQueFallaSeInformaYLosSiguientesSeGuardan) {
    base.ejecutar(
        "CREATE TRIGGER acuse_imposible BEFORE INSERT ON COMUNICACIONES "
        "WHEN NEW.Servicio = 0 AND NEW.Campo1 = '99' "
        "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    std::string sinCampo7 = registro("97", "12");
    sinCampo7.replace(sinCampo7.find("\"Campo7\":\"\","), 12, "");
    const ColeccionJson llegada = respuesta(
        {registro("98", "12"), registro("99", "12"), sinCampo7, "5", registro("100", "12")});
    EXPECT_EQ(dao.setComunicacion(llegada), 5);
    EXPECT_EQ(cola({"Servicio", "Campo1", "Campo7", "Campo40"}),
              (Filas{{"2", "contenido", "", "98"},
                     {"0", "98", "NULL", "NULL"},
                     {"2", "contenido", "", "97"},
                     {"0", "97", "NULL", "NULL"},
                     {"2", "contenido", "", "100"},
                     {"0", "100", "NULL", "NULL"}}));
    ASSERT_EQ(interfaz.lineasConsola.size(), 2u);
    EXPECT_EQ(interfaz.lineasConsola[0], "Registro recibido 4 sin id: se omite");
    EXPECT_EQ(interfaz.lineasConsola[1].rfind("Registro recibido 2 (id 99) no guardado: error ", 0),
              0u);

    base.ejecutar("DROP TRIGGER acuse_imposible");
    dao.setComunicacion(llegada);
    EXPECT_EQ(columna("SELECT Campo1 FROM COMUNICACIONES WHERE Servicio = 0 ORDER BY ID", "Campo1"),
              (std::vector<std::string>{"98", "97", "100", "99"}));
    EXPECT_EQ(
        columna("SELECT Campo40 FROM COMUNICACIONES WHERE Servicio = 2 ORDER BY ID", "Campo40"),
        (std::vector<std::string>{"98", "97", "100", "99"}));
}

// However many records an answer holds, each problem is one console line with how many records
// it stopped and the first of them.
TEST_F(Cola, CadaProblemaDeLaRecepcionEsUnaLineaConSuCuenta) {
    base.ejecutar(
        "CREATE TRIGGER rechazo BEFORE INSERT ON COMUNICACIONES WHEN NEW.Servicio = 2 "
        "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    std::vector<std::string> registros(20000, "{}");
    for (int i = 1; i <= 50; ++i) registros.push_back(registro(std::to_string(i), "12"));
    EXPECT_EQ(dao.setComunicacion(respuesta(registros)), 20050);
    ASSERT_EQ(interfaz.lineasConsola.size(), 2u);
    EXPECT_EQ(interfaz.lineasConsola[0],
              "20000 registros recibidos sin id: se omiten (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ...)");
    EXPECT_EQ(interfaz.lineasConsola[1].rfind(
                  "50 registros recibidos no guardados (id 1, id 2, id 3, id 4, id 5, id 6, id 7, "
                  "id 8, id 9, id 10, ...): error 3022 ",
                  0),
              0u)
        << interfaz.lineasConsola[1];
}

TEST_F(Cola, MarcarEnviadosOmiteLoQueNoNombraUnaFila) {
    const long a = agregarFila({}), b = agregarFila({}), c = agregarFila({}), d = agregarFila({});
    dao.marcarEnviados(coleccionDe("[]"), {a, b, c, d});
    dao.marcarEnviados(
        coleccionDe(
            "[{\"valor\":\"" + std::to_string(a) + "\"}, {\"valor\":" + std::to_string(b) +
            "}, {\"valor\":\"abc\"}, {\"valor\":\"1 OR 1=1\"}, {\"valor\":\"2.5\"}, "
            "{\"valor\":7.5}, {\"valor\":\"\"}, {\"otro\":\"1\"}, 5, {\"valor\":\"999999\"}, "
            "{\"valor\":\"" +
            std::to_string(c) + "\"}]"),
        {a, b, c, d});
    EXPECT_EQ(columna("SELECT ID FROM COMUNICACIONES WHERE Enviado = TRUE ORDER BY ID", "ID"),
              (std::vector<std::string>{std::to_string(a), std::to_string(b), std::to_string(c)}));
    EXPECT_EQ(columna("SELECT ID FROM COMUNICACIONES WHERE Enviado = FALSE", "ID"),
              (std::vector<std::string>{std::to_string(d)}));
    // One line for each kind of fault, however many confirmations have it.
    EXPECT_EQ(interfaz.lineasConsola,
              (std::vector<std::string>{
                  "7 confirmaciones omitidas, su valor no es un numero de fila: 3 (\"abc\"), 4 "
                  "(\"1 OR 1=1\"), 5 (\"2.5\"), 6 (\"7.5\"), 7 (\"\"), 8 (ninguno), 9 (ninguno)",
                  "1 confirmaciones omitidas, sus filas no estaban en el lote enviado: 999999"}));
}

// Each confirmed row is marked on its own: a mark that fails is reported and only it stays
// unmarked (its row is sent and confirmed again). A failure that makes the database give the
// whole transaction up keeps no mark and reaches the caller, rather than pass for a success.
TEST_F(Cola, UnaMarcaQueFallaNoDeshaceLasDemas) {
    struct Caso {
        const char* conflicto;  // how the trigger on the second row ends the statement
        Filas enviado;          // of the three rows, afterwards
        bool llegaAlLlamador;
    } casos[] = {
        {"ABORT", {{"True"}, {"False"}, {"True"}}, false},
        {"ROLLBACK", {{"False"}, {"False"}, {"False"}}, true},
    };
    for (const auto& c : casos) {
        base.ejecutar("DELETE FROM COMUNICACIONES");
        interfaz.lineasConsola.clear();
        const long a = agregarFila({}), b = agregarFila({}), d = agregarFila({});
        base.ejecutar("CREATE TRIGGER NoMarcar BEFORE UPDATE ON COMUNICACIONES WHEN NEW.ID = " +
                      std::to_string(b) + " BEGIN SELECT RAISE(" + c.conflicto +
                      ", 'fila bloqueada'); END");
        const std::string confirmaciones = "[{\"valor\":" + std::to_string(a) +
                                           "},{\"valor\":" + std::to_string(b) +
                                           "},{\"valor\":" + std::to_string(d) + "}]";
        const long error = numeroDeError([&] {
            dao.marcarEnviados(coleccionDe(confirmaciones), {a, b, d});
        });
        EXPECT_EQ(error != 0, c.llegaAlLlamador) << c.conflicto;
        EXPECT_EQ(cola({"Enviado"}), c.enviado) << c.conflicto;
        if (!c.llegaAlLlamador) {
            ASSERT_EQ(interfaz.lineasConsola.size(), 1u);
            const std::string& linea = interfaz.lineasConsola[0];
            EXPECT_EQ(linea.rfind("Confirmacion 2 (fila " + std::to_string(b) +
                                      ") no marcada, se enviara de nuevo: error ",
                                  0),
                      0u)
                << linea;
            EXPECT_NE(linea.find("fila bloqueada"), std::string::npos) << linea;
        }
        base.ejecutar("DROP TRIGGER NoMarcar");
    }
}

// A confirmation names a row by a whole number of 32 bits, as text of at most 10 digits: one digit
// more, or one past the largest ID, names no row, even when its value would be in the batch.
TEST_F(Cola, UnaConfirmacionNombraUnaFilaConHastaDiezCifrasYTreintaYDosBits) {
    for (const long id : {7L, 2147483647L})
        base.ejecutar(
            "INSERT INTO COMUNICACIONES (ID, Servicio, Tabla, Origen, Destino, Funcion) "
            "VALUES (?, 2, 12, ?, ?, 'A')",
            {Variante(static_cast<int32_t>(id)), Variante(kNodo), Variante(kServidor)});
    struct Caso {
        const char* valor;    // as the JSON text holds it
        const char* marcada;  // the ID marked sent, or "" for a confirmation omitted
    } casos[] = {
        {"\"0000000007\"", "7"}, {"\"00000000007\"", ""},      {"\"2147483647\"", "2147483647"},
        {"\"2147483648\"", ""},  {"2147483647", "2147483647"}, {"2147483648", ""},
    };
    for (const auto& c : casos) {
        base.ejecutar("UPDATE COMUNICACIONES SET Enviado = FALSE");
        interfaz.lineasConsola.clear();
        dao.marcarEnviados(coleccionDe("[{\"valor\":" + std::string(c.valor) + "}]"),
                           {7, 2147483647});
        const std::vector<std::string> marcadas =
            columna("SELECT ID FROM COMUNICACIONES WHERE Enviado = TRUE", "ID");
        if (*c.marcada) {
            EXPECT_EQ(marcadas, std::vector<std::string>{c.marcada}) << c.valor;
            EXPECT_TRUE(interfaz.lineasConsola.empty()) << c.valor;
        } else {
            EXPECT_TRUE(marcadas.empty()) << c.valor;
            ASSERT_EQ(interfaz.lineasConsola.size(), 1u) << c.valor;
            EXPECT_EQ(interfaz.lineasConsola[0].rfind(
                          "1 confirmaciones omitidas, su valor no es un numero de fila: 1 (", 0),
                      0u)
                << interfaz.lineasConsola[0];
        }
    }
}

TEST_F(Cola, LaPurgaQuitaLasSalientesConfirmadasYLasEntrantesAplicadas) {
    struct Caso {
        FilaNueva fila;
        bool purgada;
        const char* que;
    } casos[] = {
        {{.enviado = true}, true, "saliente confirmada"},
        {{}, false, "saliente pendiente"},
        {{.origen = "0", .enviado = true}, false, "solo local por su origen"},
        {{.destino = "0", .enviado = true}, false, "solo local por su destino"},
        {{.destino = kNodo, .funcion = "X", .enviado = true}, true, "entrante aplicada"},
        {{.destino = kNodo, .funcion = "X"},
         false,
         "entrante aplicada que llego sin marca de enviada"},
        {{.destino = kNodo, .enviado = true}, false, "entrante sin aplicar"},
    };
    std::vector<long> ids;
    for (const auto& c : casos) ids.push_back(agregarFila(c.fila));
    dao.eliminarEnviados();
    const std::vector<std::string> quedan = columna("SELECT ID FROM COMUNICACIONES", "ID");
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool queda =
            std::find(quedan.begin(), quedan.end(), std::to_string(ids[i])) != quedan.end();
        EXPECT_EQ(queda, !casos[i].purgada) << casos[i].que;
    }
}

TEST_F(Cola, EncolarRegistroCopiaLaFilaColumnaPorColumna) {
    Regional::setSeparadorDecimal(',');
    base.ejecutar(
        "INSERT INTO Insumos (Codigo, Nombre, Cantidad, EsProducto, Proveedor1) "
        "VALUES ('0101', 'O''Brien', 2.5, TRUE, NULL)");
    Recordset rs =
        dao.Query("SELECT Codigo, Nombre, Cantidad, EsProducto, Proveedor1 FROM Insumos");
    dao.encolarRegistro(rs, 1, "A", "000001234500003");
    EXPECT_EQ(cola({"Servicio", "Tabla", "Origen", "Destino", "Funcion", "Enviado", "Campo1",
                    "Campo2", "Campo3", "Campo4", "Campo5", "Campo6", "Campo40"}),
              (Filas{{"2", "1", kNodo, "000001234500003", "A", "False", "0101", "O'Brien", "2,5",
                      "Verdadero", "", "NULL", "NULL"}}));  // a Yes/No says which

    // Nothing without a destination or a current row; a row wider than the queue is an error.
    dao.encolarRegistro(rs, 1, "A", "");
    Recordset ancha = dao.Query("SELECT * FROM COMUNICACIONES");
    rs.MoveNext();
    dao.encolarRegistro(rs, 1, "A", kServidor);
    EXPECT_NE(numeroDeError([&] { dao.encolarRegistro(ancha, 1, "A", kServidor); }), 0);
    EXPECT_EQ(cola({"ID"}).size(), 1u);
}

TEST_F(Cola, UnaFilaVaAlServidorYALasOtrasSucursalesDelCliente) {
    for (const char* sucursal : {"00001", "00002", "00003"})
        base.ejecutar("INSERT INTO SucYAgen (idCliente, IdSyA) VALUES ('0000012345', ?)",
                      {Variante(sucursal)});
    base.ejecutar("INSERT INTO SucYAgen (idCliente, IdSyA) VALUES ('0000099999', '00004')");
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('900', 'Ana')");
    Recordset rs = dao.Query("SELECT * FROM Terceros");
    dao.setComunicacionSucursales(rs, 12, "A");
    EXPECT_EQ(cola({"Tabla", "Destino", "Campo2"}), (Filas{{"12", kServidor, "900"},
                                                           {"12", "000001234500001", "900"},
                                                           {"12", "000001234500003", "900"}}));
}

// The duplicate check and the receipt check of every received record search an index, so that
// receiving does not slow down as the queue grows.
TEST_F(Cola, LasBusquedasDeLoRecibidoUsanIndices) {
    for (const std::string_view sql :
         {consultas_cola::kRecibidoPorId, consultas_cola::kAcuseEncolado}) {
        const std::string sqlite =
            DialectoJet::traducir(sql, [](std::string_view) { return nullptr; }).sql;
        for (const auto& paso : consultarFilas(base, "EXPLAIN QUERY PLAN " + sqlite))
            EXPECT_NE(paso.back().find("INDEX IX_COMUNICACIONES_Campo"), std::string::npos)
                << paso.back();
    }
}

}  // namespace

// ---- Received records that cannot be stored, and confirmations of rows never sent ------------

// A server that confirms more than it was sent must not make the node purge rows it never sent.
TEST_F(Cola, SoloSeMarcanLasFilasDelLoteEnviado) {
    std::vector<long> ids;
    for (int i = 0; i < 60; ++i) ids.push_back(agregarFila({}));
    const std::set<long> lote = DAO_Conexion::idsDelLote(dao.getComunicacion());
    ASSERT_EQ(lote.size(), 50u);
    std::string todas = "[";
    for (long id = 1; id <= 200; ++id)
        todas += (id > 1 ? "," : "") + std::string("{\"valor\":\"") + std::to_string(id) + "\"}";
    dao.marcarEnviados(coleccionDe(todas + "]"), lote);
    EXPECT_EQ(columna("SELECT COUNT(*) AS N FROM COMUNICACIONES WHERE Enviado = TRUE", "N"),
              (std::vector<std::string>{"50"}));
    EXPECT_EQ(miembroDeCada(dao.getComunicacion(), "ID").size(), 10u);
    ASSERT_EQ(interfaz.lineasConsola.size(), 1u);
    EXPECT_EQ(interfaz.lineasConsola[0].rfind("150 confirmaciones omitidas", 0), 0u);
}

TEST_F(Cola, LosMiembrosQueFaltanSonVaciosYLosNumerosGuardanSusCifras) {
    std::string sinCampo39 = registro("1", "12");
    sinCampo39.replace(sinCampo39.find(",\"Campo39\":\"c39\""), 16, "");
    std::string idNumerico = registro("x", "12");
    idNumerico.replace(idNumerico.find("\"id\":\"x\""), 8, "\"id\":12345678901234567");
    std::string campoNumerico = registro("3", "12");
    campoNumerico.replace(campoNumerico.find("\"contenido\""), 11, "0.10");
    dao.setComunicacion(respuesta({sinCampo39, idNumerico, campoNumerico}));
    EXPECT_EQ(cola({"Servicio", "Campo1", "Campo39", "Campo40"}),
              (Filas{{"2", "contenido", "", "1"},
                     {"0", "1", "NULL", "NULL"},
                     {"2", "contenido", "c39", "12345678901234567"},
                     {"0", "12345678901234567", "NULL", "NULL"},
                     {"2", "0.10", "c39", "3"},
                     {"0", "3", "NULL", "NULL"}}));
    EXPECT_TRUE(interfaz.lineasConsola.empty());
}

// A record that can never be stored is refused (no receipt: the server sends it again) until
// its third refusal; then it is kept whole, as it came, and its receipt queued.
TEST_F(Cola, UnRegistroRechazadoTresVecesSeGuardaApartadoConSuAcuse) {
    std::string conObjeto = registro("55", "12");
    conObjeto.replace(conObjeto.find("\"contenido\""), 11, "{\"a\":1}");
    const std::string texto = "[" + conObjeto + ",\n" + registro("56", "12") + "]";
    auto recibir = [&] { dao.setComunicacion(coleccionDe(texto), texto); };
    auto entradas = [&] {
        return consultarFilas(base,
                              "SELECT Etapa, Estado, IdServidor, Tabla, Origen, Intentos, Numero "
                              "FROM ERRORES_SINCRONIZADOR");
    };
    for (int vez = 1; vez <= 2; ++vez) {
        recibir();
        EXPECT_EQ(columna("SELECT Campo1 FROM COMUNICACIONES WHERE Servicio = 0", "Campo1"),
                  (std::vector<std::string>{"56"}));
        EXPECT_EQ(entradas(), (Filas{{"recepcion", "fallando", "55", "12", "000001234500001",
                                      std::to_string(vez), "13"}}));
    }
    recibir();
    EXPECT_EQ(columna("SELECT Campo1 FROM COMUNICACIONES WHERE Servicio = 0 ORDER BY ID", "Campo1"),
              (std::vector<std::string>{"56", "55"}));
    EXPECT_EQ(entradas(),
              (Filas{{"recepcion", "apartada", "55", "12", "000001234500001", "3", "13"}}));
    EXPECT_EQ(columna("SELECT Registro FROM ERRORES_SINCRONIZADOR", "Registro"),
              (std::vector<std::string>{conObjeto}));
    EXPECT_EQ(columna("SELECT COUNT(*) AS N FROM COMUNICACIONES WHERE Campo40 = '55'", "N"),
              (std::vector<std::string>{"0"}));

    recibir();  // sent again before the receipt reached the server: nothing more is stored
    EXPECT_EQ(cola({"Servicio"}).size(), 3u);
    EXPECT_EQ(entradas().size(), 1u);
}

// A group of records whose commit fails loses every record it held, each counted once, and the
// answer is not taken as held: the node does not ask for more at once. (A deferred constraint
// lets every record in and refuses the commit; the clock makes the group commit mid-answer.)
TEST_F(Cola, UnGrupoQueNoSeConfirmaCuentaCadaRegistroUnaVez) {
    class CronometroQueAvanza : public CronometroManual {
      public:
        Instante ahora() override {
            avanzar(std::chrono::milliseconds(30));
            return CronometroManual::ahora();
        }
    } reloj;
    dao.setCronometro(reloj);
    for (const char* sql :
         {"PRAGMA foreign_keys = ON", "CREATE TEMP TABLE padre (id INTEGER PRIMARY KEY)",
          "CREATE TEMP TABLE hijo (x INTEGER REFERENCES padre (id) DEFERRABLE INITIALLY "
          "DEFERRED)",
          "CREATE TEMP TRIGGER recibido AFTER INSERT ON main.COMUNICACIONES BEGIN INSERT INTO "
          "hijo VALUES (1); END"})
        dao.conexion().ejecutar(sql);
    dao.setComunicacion(respuesta({registro("1", "12"), registro("2", "12"), registro("3", "12")}));
    EXPECT_EQ(cola({"ID"}).size(), 0u);
    EXPECT_EQ(dao.recibidosUltimaRespuesta(), 0);
    ASSERT_EQ(interfaz.lineasConsola.size(), 1u);
    EXPECT_EQ(
        interfaz.lineasConsola[0].rfind("3 registros recibidos no guardados (id 1, id 2, id 3)", 0),
        0u)
        << interfaz.lineasConsola[0];
}

// The disk fills while the node receives: nothing is kept without its receipt, each answer
// reports it once, and once there is space again every record is stored.
TEST_F(Cola, UnDiscoLlenoSeSobreviveSinPerderNiAcusarNada) {
    DiscoEnMemoria disco(carpeta.ruta() / "disco", "4m");
    if (!disco.montado()) GTEST_SKIP() << "no se puede montar un sistema de archivos en memoria";
    const std::string ruta = (carpeta.ruta() / "disco" / "pos.accdb").string();
    crearBaseDeDatos(ruta);
    Conexion ajustes;
    ajustes.abrir(ruta);
    ajustes.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '0000012345')");
    ajustes.ejecutar(
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Codigo Sucursales y Agencias', "
        "'00002')");
    ajustes.cerrar();
    InterfazGrabadora pantalla;
    DAO_Conexion nodo(pantalla);
    nodo.setDataFile(ruta);
    nodo.conectar();
    disco.llenarHasta(200 * 1024);

    std::vector<std::string> respuestas;
    const std::string relleno(500, 'x');
    for (int r = 0; r < 20; ++r) {
        std::string json = "[";
        for (int i = 0; i < 50; ++i) {
            std::string uno = registro(std::to_string(r * 50 + i + 1), "12");
            uno.replace(uno.find("contenido"), 9, relleno);
            json += (i ? "," : "") + uno;
        }
        respuestas.push_back(json + "]");
    }
    auto guardados = [&] {
        return std::stoi(
            columna("SELECT COUNT(*) AS N FROM COMUNICACIONES AS C WHERE C.Servicio = "
                    "2 AND EXISTS (SELECT A.ID FROM COMUNICACIONES AS A WHERE "
                    "A.Servicio = 0 AND A.Campo1 = C.Campo40)",
                    "N")[0]);
    };
    bool lleno = false;
    for (const std::string& json : respuestas) {
        pantalla.lineasConsola.clear();
        nodo.setComunicacion(coleccionDe(json), json);
        EXPECT_LE(pantalla.lineasConsola.size(), 1u);  // once per answer, not once per record
        for (const auto& linea : pantalla.lineasConsola)
            lleno = lleno || linea.find("error 3026") != std::string::npos;
    }
    EXPECT_TRUE(lleno);
    base.abrir(ruta);  // the test's own reading goes to the small disk's database
    const int antes = guardados();
    EXPECT_EQ(columna("SELECT COUNT(*) AS N FROM COMUNICACIONES", "N")[0],
              std::to_string(2 * antes));  // every record with its receipt, no receipt alone
    EXPECT_LT(antes, 1000);

    disco.vaciar();
    pantalla.lineasConsola.clear();
    for (const std::string& json : respuestas) nodo.setComunicacion(coleccionDe(json), json);
    EXPECT_TRUE(pantalla.lineasConsola.empty());
    EXPECT_EQ(guardados(), 1000);
    nodo.desconectar();
    base.cerrar();
}
