#include "db/si_no.h"

#include <gtest/gtest.h>

#include "apoyo/dao_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "esquema/esquema.h"

namespace {

TEST(SiNo, SeEscribeVerdaderoOFalsoYSeLeeEnSusFormas) {
    EXPECT_EQ(textoSiNo(true), "Verdadero");
    EXPECT_EQ(textoSiNo(false), "Falso");
    const std::pair<Variante, std::optional<bool>> casos[] = {
        {Variante("Verdadero"), true},
        {Variante("VERDADERO"), true},
        {Variante("True"), true},
        {Variante("-1"), true},
        {Variante("1"), true},
        {Variante("Falso"), false},
        {Variante("falso"), false},
        {Variante("False"), false},
        {Variante("0"), false},
        {Variante(""), std::nullopt},
        {Variante("S"), std::nullopt},
        {Variante::nulo(), std::nullopt},
        {Variante("falso "), std::nullopt},
    };
    for (const auto& [texto, valor] : casos)
        EXPECT_EQ(leerSiNo(texto), valor) << texto.textoONulo();
}

const char* const kCliente = "0000012345";
const char* const kDestino = "000001234500002";

// Branch 00001 (`dao`, `base`) queues rows for branch 00002, which receives and applies them.
class SiNoEntreSucursales : public DaoTemporal {
  protected:
    void SetUp() override {
        DaoTemporal::SetUp();
        fijarAjuste("CLAVE", kCliente);
        fijarAjuste("Codigo Sucursales y Agencias", "00001");
        const std::string rutaOtra = (carpeta.ruta() / "otra.db").string();
        crearBaseDeDatos(rutaOtra);
        otra.setDataFile(rutaOtra);
        otra.conectar();
        for (const auto& [nombre, valor] : {std::pair<const char*, const char*>{"CLAVE", kCliente},
                                            {"Codigo Sucursales y Agencias", "00002"},
                                            {"Intentos Sincronizador", "1"},
                                            {"Minutos Sincronizador", "0"}})
            otra.comando("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES (?, ?)",
                         {Variante(nombre), Variante(valor)});
        otra.ajustes().gFechaSistema = "2024-03-07";
        otra.ajustes().gIdCliente = kCliente;
    }
    void TearDown() override {
        otra.desconectar();
        DaoTemporal::TearDown();
    }

    // Every row of the query, queued for the other branch as the point of sale's copies are.
    void encolar(const std::string& sql, int tabla) {
        for (Recordset rs = dao.Query(sql); !rs.Eof(); rs.MoveNext())
            dao.encolarRegistro(rs, tabla, "A", kDestino);
    }

    // Every row queued here for the other branch, received there as the relay hands it out
    // (the server's id in Campo40), then applied.
    void recibirYAplicar() {
        Recordset cola = dao.Query("SELECT * FROM COMUNICACIONES WHERE Destino = ? ORDER BY ID",
                                   {Variante(kDestino)});
        for (; !cola.Eof(); cola.MoveNext()) {
            std::string columnas = "Servicio, Tabla, Origen, Destino, Funcion, Enviado, Campo40";
            std::string marcas = "?, ?, ?, ?, ?, ?, ?";
            std::vector<Variante> valores{cola["Servicio"], cola["Tabla"],   cola["Origen"],
                                          cola["Destino"],  cola["Funcion"], Variante(true),
                                          cola["ID"]};
            for (int k = 1; k <= 39; ++k) {
                const Variante campo = cola["Campo" + std::to_string(k)];
                if (campo.esNull()) continue;
                columnas += ", Campo" + std::to_string(k);
                marcas += ", ?";
                valores.push_back(campo);
            }
            otra.comandoConValores(
                "INSERT INTO COMUNICACIONES (" + columnas + ") VALUES (" + marcas + ")", valores);
        }
        while (otra.aplicarComunicacion()) {
        }
    }

    // The Yes/No columns of a table's rows, by key, on each branch.
    Filas siNo(DAO_Conexion& d, const std::string& consulta) {
        Recordset rs = d.Query(consulta);
        return filasDe(rs);
    }

    InterfazGrabadora interfazOtra;
    DAO_Conexion otra{interfazOtra};
};

// Every Yes/No of every table whose rows are copied from node to node (third parties, products,
// sales summaries, cash concepts) arrives as it left, Yes and No alike.
TEST_F(SiNoEntreSucursales, CadaSiNoDeCadaTablaCopiadaLlegaComoSalio) {
    const char* const kTerceros =
        "GranContribuyente, Autorretenedor, SyA, Proveedor, cliente, "
        "empleado, Socio, Otro";
    base.ejecutar(std::string("INSERT INTO Terceros (IdDocumento, Nombre, ") + kTerceros +
                  ") VALUES ('800', 'Ana', 1, 0, 1, 0, 1, 0, 1, 0)");
    base.ejecutar(std::string("INSERT INTO Terceros (IdDocumento, Nombre, ") + kTerceros +
                  ") VALUES ('801', 'Luis', 0, 1, 0, 1, 0, 1, 0, 1)");
    base.ejecutar(
        "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad, Bloquear) VALUES "
        "('77', 'SOPA', 9000, 1)");
    base.ejecutar(
        "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad, Bloquear) VALUES "
        "('78', 'ARROZ', 8000, 0)");
    base.ejecutar("INSERT INTO rVent (Caja, Cerrado) VALUES ('Caja 1', 1)");
    base.ejecutar("INSERT INTO rVent (Caja, Cerrado) VALUES ('Caja 2', 0)");
    base.ejecutar("INSERT INTO ConGen (Concepto, Activo) VALUES ('Propinas', 1)");
    base.ejecutar("INSERT INTO ConGen (Concepto, Activo) VALUES ('Arriendo', 0)");
    encolar("SELECT * FROM Terceros", 12);
    encolar("SELECT * FROM Productos", 2);
    encolar("SELECT * FROM rVent", 7);
    encolar("SELECT * FROM ConGen", 24);
    recibirYAplicar();

    const std::string consultas[] = {
        std::string("SELECT IdDocumento, ") + kTerceros + " FROM Terceros ORDER BY IdDocumento",
        "SELECT CodigoAB, Bloquear FROM Productos ORDER BY CodigoAB",
        "SELECT Caja, Cerrado FROM rVent ORDER BY Caja",
        "SELECT Concepto, Activo FROM ConGen ORDER BY Concepto",
    };
    for (const std::string& consulta : consultas) {
        const Filas enviadas = siNo(dao, consulta);
        EXPECT_EQ(enviadas.size(), 2u) << consulta;
        EXPECT_EQ(siNo(otra, consulta), enviadas) << consulta;
    }
    EXPECT_TRUE(otra.errores().entradas("apartada").empty());
}

// A node of an earlier version sends every Yes/No as the empty text: each reader makes of it what
// it always did. A third party takes Yes, a product is not blocked, a copied row keeps the
// column's default (No).
TEST_F(SiNoEntreSucursales, ElTextoVacioDeUnNodoAnteriorConservaSuSentido) {
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('900', 'Eva')");
    base.ejecutar(
        "INSERT INTO Productos (CodigoAB, NombreProducto, PrecioUnidad) VALUES ('90', 'TE', 3000)");
    base.ejecutar("INSERT INTO ConGen (Concepto) VALUES ('Bonos')");
    encolar("SELECT * FROM Terceros", 12);
    encolar("SELECT * FROM Productos", 2);
    encolar("SELECT * FROM ConGen", 24);
    // As the earlier version queued them.
    base.ejecutar(
        "UPDATE COMUNICACIONES SET Campo7 = '', Campo8 = '', Campo20 = '', Campo22 = '', "
        "Campo23 = '', Campo24 = '', Campo25 = '', Campo26 = '' WHERE Tabla = 12");
    base.ejecutar("UPDATE COMUNICACIONES SET Campo12 = '' WHERE Tabla = 2");
    base.ejecutar("UPDATE COMUNICACIONES SET Campo5 = '' WHERE Tabla = 24");
    recibirYAplicar();
    EXPECT_EQ(siNo(otra,
                   "SELECT GranContribuyente, Autorretenedor, Proveedor, cliente FROM "
                   "Terceros"),
              (Filas{{"True", "True", "True", "True"}}));
    EXPECT_EQ(siNo(otra, "SELECT Bloquear FROM Productos"), (Filas{{"False"}}));
    EXPECT_EQ(siNo(otra, "SELECT Activo FROM ConGen"), (Filas{{"False"}}));
}

}  // namespace
