// The contract of the database layer with the rest of the system: every statement text that the
// synchroniser runs, exactly as it builds it, on a tiny fixture, with the rows or effect expected.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "ado/errores_ado.h"
#include "apoyo/base_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "apoyo/numero_de_error.h"
#include "comun/error_numerado.h"
#include "comun/fechas.h"
#include "comun/nodo_central.h"

namespace {

// This node, another branch of the same client, and the central server.
const std::string kNodo = "000001234500001";
// A second node of the same client. It is the SyA of the duplicate-movement rows, a destination
// the application selection must skip, and one destination in the catalogue queue.
const std::string kOtraSucursal = "000001234500002";
// Taken from kServidorCentral so the fixtures route rows with the same text the system uses. The
// cases rely only on it differing from kNodo.
const std::string kServidor = kServidorCentral;

// Chooses which connection call ejecutarCaso makes with caso.sql, and so which expected members of
// the case are checked.
enum class Via {
    Consultar,   // a read-only snapshot (Query)
    Ejecutar,    // a statement without rows (comando)
    Actualizar,  // an updatable set (QueryUpdate), written through its fields
};

// One field write for Via::Actualizar. The value goes through Fields(campo).setValue, so a text
// here exercises the column's own conversion.
struct Asignacion {
    std::string campo;
    Variante valor;
};

// One statement with its setup and expectations. The case lists use C++20 designated initialisers,
// which must name members in declaration order, so a new member's place here fixes where cases may
// set it. Members a case leaves out keep these defaults and are not checked.
struct CasoDialecto {
    // Becomes the gtest parameter name through the INSTANTIATE lambda. It must therefore be unique
    // across all groups and made only of letters, digits and underscores.
    std::string nombre;
    // Run in order before the case. Expected IDs in the cases follow from this order, counting
    // rows from 1 in insertion order.
    std::vector<std::string> preparacion;
    Via via = Via::Consultar;
    // A statement text, or for Actualizar a table name or SELECT handed to abrirActualizable.
    std::string sql;
    // Bound by position. The cases show that some values, such as a Null or an empty Variante,
    // take no position.
    std::vector<Variante> parametros = {};
    // Actualizar: a new row (AddNew) or the first row of the set, these fields, then Update.
    bool filaNueva = true;
    std::vector<Asignacion> asignaciones = {};
    // Consultar: the rows returned. Actualizar: the current row after Update and MoveLast.
    std::vector<std::string> columnas = {};
    // Expected values as text in the order of columnas, with "NULL" for a Null. For Actualizar
    // only the first row is used.
    Filas filas = {};
    // Both sides are sorted as strings before comparing. It is used for UNIONs and queries without
    // ORDER BY, where row order is not fixed.
    bool sinOrden = false;
    // Ejecutar: the number of rows changed (-1: not looked at).
    long afectadas = -1;
    // A query run afterwards, and the rows it must give.
    std::string verificacion = {};
    // Compared in the order the verification query returns its rows, so the query needs an ORDER
    // BY when more than one row is expected.
    Filas filasVerificacion = {};
    // The statement must fail with a numbered error (and change nothing).
    bool error = false;
};

// gtest calls this to print a parameter in failure messages. Only the sql is shown, which keeps
// the vectors of Variante out of the output.
void PrintTo(const CasoDialecto& caso, std::ostream* os) {
    *os << caso.sql;
}

// Joins the parts in the given order. The element type must be spelled out, as in unir<Fila>,
// where braced lists alone don't fix T.
template <typename T>
std::vector<T> unir(std::initializer_list<std::vector<T>> partes) {
    std::vector<T> todas;
    for (const auto& p : partes) todas.insert(todas.end(), p.begin(), p.end());
    return todas;
}

// Copies the same statement veces times; as preparation it inserts that many identical rows with
// consecutive IDs.
std::vector<std::string> repetir(int veces, const std::string& sentencia) {
    return std::vector<std::string>(veces, sentencia);
}

// One row per number, from `desde` to `hasta`, each holding that number.
Filas numeros(int desde, int hasta) {
    // Both ends are inclusive, so numeros(5, 54) gives 50 one-column rows, "5" through "54".
    Filas filas;
    for (int i = desde; i <= hasta; ++i) filas.push_back({std::to_string(i)});
    return filas;
}

// Takes its argument by value and sorts a copy; the order is lexicographic on the texts, which is
// enough to compare two row sets for equality.
Filas ordenadas(Filas filas) {
    std::sort(filas.begin(), filas.end());
    return filas;
}

// The result of serialDeFecha is dereferenced directly, so callers pass only real calendar dates.
double serial(int anio, int mes, int dia) {
    return *serialDeFecha({anio, mes, dia});
}

// ---- Fixtures -------------------------------------------------------------------------------

std::vector<std::string> ajustes() {
    // Settings rows. 'Digitos Codigo Inv' appears twice in different case, both with '4', so TOP 1
    // returns '4' whichever row wins. 'O''Higgins' stores a real apostrophe. 'AÑO FISCAL' carries
    // an Ñ for the UCASE lookups. 'Servidor Uno Uno' is absent, so the Or case finds only
    // 'Servidor Uno Muchos'.
    return {
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '0000012345')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Codigo Sucursales y Agencias', '00001')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Regimen', 'Comun')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('TERMINAL CLIENTE', '1')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Servidor Uno Muchos', '1')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Nombre Establecimiento', "
        "'Asadero La Brasa')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Ip Servidor Remoto', '10.0.0.5')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Digitos Codigo Inv', '4')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('DIGITOS CODIGO INV', '4')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('AÑO FISCAL', '2024')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('O''Higgins', 'sede')",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION, Vr) VALUES ('Impuesto1', 'IVA 19%', 19)",
    };
}

// A single control row. Its date is stored from ISO text and is expected back as 17/05/2023. Its
// product name is in capitals while the queries ask for it in mixed case.
std::vector<std::string> registroDeControl() {
    return {
        "INSERT INTO Comandas (IdMesa, NombreProducto, Fecha, Estado, Concepto) "
        "VALUES ('0', 'REGISTRO DE CONTROL', '2023-05-17', 'Control', 'Control')",
    };
}

// Four supplies and two products. The product HAMBURGUESA shares code 12050001 with a supply. Impx
// 1 together with the 'Impuesto1' setting feeds the concatenation join. Codes are texts with
// leading zeros, which matters when a numeric work column is turned back into text by CSTR.
std::vector<std::string> catalogo() {
    return {
        "INSERT INTO Insumos (Codigo, Nombre, Inventario, Categoria, Medida, Costo, Cantidad) "
        "VALUES ('0101', 'HARINA', 1, 'PANADERIA', 'Kg', 1000, 1)",
        "INSERT INTO Insumos (Codigo, Nombre, Inventario, Categoria, Medida, Costo, Cantidad) "
        "VALUES ('12050001', 'HAMBURGUESA', 0, 'Producto Terminado', 'Unidad', 0, 1)",
        "INSERT INTO Insumos (Codigo, Nombre, Inventario, Categoria, Medida, Costo, Cantidad) "
        "VALUES ('12050002', 'PAPAS', 1, 'VERDURAS', 'Kg', 350.5, 1)",
        "INSERT INTO Insumos (Codigo, Nombre, Inventario, Categoria, Medida, Costo, Cantidad) "
        "VALUES ('0103', 'PIÑA', 1, 'FRUTAS', 'Unidad', 2000, 1)",
        "INSERT INTO Productos (CodigoAB, NombreProducto, Categoria, Negocio, Impx, ImpVr, "
        "PrecioUnidad, Bloquear) VALUES ('12050001', 'HAMBURGUESA', 'COMIDAS', 'RESTAURANTE', 1, "
        "0, 11900, FALSE)",
        "INSERT INTO Productos (CodigoAB, NombreProducto, Categoria, Negocio, Impx, ImpVr, "
        "PrecioUnidad, Bloquear) VALUES ('12050009', 'CAFÉ CON LECHE', 'BEBIDAS', 'CAFETERIA', 2, "
        "0, 3500, FALSE)",
        "INSERT INTO XX0100 (NOMBRE, DESCRIPCION, Vr) VALUES ('Impuesto1', 'IVA 19%', 19)",
    };
}

// Two third parties, inserted in this order and expected as IdTercero 1 and 2. Two branches of
// party 1 have codes whose first five characters match the two PSYAG municipality codes, and one
// user row belongs to party 2. Ana's address keeps a trailing space, and only the company has SyA
// and a birth date.
std::vector<std::string> terceros() {
    return {
        "INSERT INTO Terceros (IdDocumento, Nombre, Telefono1, SyA, FNacimiento) "
        "VALUES ('900123', 'ASADERO LA BRASA SAS', '6041234', TRUE, '1990-01-01')",
        "INSERT INTO Terceros (IdDocumento, Nombre, Telefono1, Direccion) "
        "VALUES ('71555', 'ANA PÉREZ', '3001234567', 'CALLE 5 ')",
        "INSERT INTO PSYAG (Codigo, NombreMunicipio, NombreDpto) VALUES ('05001', 'MEDELLIN', "
        "'ANTIOQUIA')",
        "INSERT INTO PSYAG (Codigo, NombreMunicipio, NombreDpto) VALUES ('05088', 'BELLO', "
        "'ANTIOQUIA')",
        "INSERT INTO SucYAgen (Idtercero, Tercero, IdSyA, Nombre, Telefono, idCliente) "
        "VALUES (1, '900123', '0500101', 'SEDE CENTRO', '4441111', '0000012345')",
        "INSERT INTO SucYAgen (Idtercero, Tercero, IdSyA, Nombre, Telefono, idCliente) "
        "VALUES (1, '900123', '0508801', 'SEDE BELLO', '4442222', '0000012345')",
        "INSERT INTO Pw (idTercero, IdEmpleado, Nombre, pw, Documento, Nick, acceso) "
        "VALUES (2, '15', 'ANA PÉREZ', 'clave1', '71555', 'anita', 1)",
    };
}

// A queue row with the routing columns given and one content column.
std::string filaCola(int servicio, const std::string& tabla, const std::string& origen,
                     const std::string& destino, const std::string& funcion, bool enviado) {
    // tabla is pasted without quotes, so callers pass a number or Null as SQL text. origen,
    // destino and funcion are quoted. Campo1 is always 'x', so a row needs only its routing
    // columns to be told apart.
    return "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
           "Campo1) VALUES (" +
           std::to_string(servicio) + ", " + tabla + ", '" + origen + "', '" + destino + "', '" +
           funcion + "', " + (enviado ? "TRUE" : "FALSE") + ", 'x')";
}

// Movements of the history: two counts of HARINA (the later one wins) around a receipt, a
// dispatch after the last count, and AZUCAR without any count.
std::vector<std::string> movimientosHistoricos() {
    // Dates are ISO text. Through AUX's NUMERIC column the codes '0101' and '12050001' come back
    // as the numbers 101 and 12050001.
    const std::string insertar =
        "INSERT INTO MovInv (Codigo, Nombre, Concepto, Fecha, Cantidad) VALUES ";
    return {
        insertar + "('0101', 'HARINA', 'Inventario', '2024-03-01', 10)",
        insertar + "('0101', 'HARINA', 'Recibo', '2024-03-02', 5)",
        insertar + "('0101', 'HARINA', 'Inventario', '2024-03-03', 12)",
        insertar + "('0101', 'HARINA', 'Remision', '2024-03-04', -2)",
        insertar + "('12050001', 'AZUCAR', 'Recibo', '2024-03-01', 7)",
        insertar + "('12050001', 'AZUCAR', 'Remision', '2024-03-02', -3)",
    };
}

std::vector<std::string> comandas() {
    const std::string insertar =
        "INSERT INTO Comandas (IdMesa, NombreProducto, Fecha, Estado, Concepto, Tercero, Valor, "
        "Cantidad) VALUES ";
    return {
        insertar + "('2005', 'HAMBURGUESA', '2023-05-17', 'Pendiente', 'Ventas', '2', 11900, 1)",
        insertar + "('2005', 'GASEOSA', '2023-05-17', 'Pendiente', 'Ventas', '2', 3000, 1)",
        insertar + "('2003', 'GASEOSA', '2023-05-16', 'Cancelado', 'Ventas', '1', 3000, 1)",
        insertar + "('12', 'HAMBURGUESA', '2023-05-17', 'Pendiente', 'Ventas', '0', 11900, 1)",
        insertar + "('BARRA', 'CAFÉ', '2023-05-17', 'Pendiente', 'Ventas', '0', 3500, 1)",
        insertar + "('3000', 'JUGO', '2023-05-17', 'Pendiente', 'Ventas', '7', 4500, 1)",
        insertar + "('2999', 'HIELO', '2023-05-17', 'Cancelado', 'Gastos', '0', 1000, 1)",
    };
}

// ---- Statement texts built as the system builds them ----------------------------------------

// The INSERT that stores a received record: 46 markers, every value bound as text.
std::string insercionRecibida() {
    // Names 46 columns: the six routing ones and Campo1 to Campo40. The double space after Campo10
    // is part of the text as the system builds it.
    std::string sql =
        "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
        "Campo1, Campo2, Campo3, Campo4, Campo5, Campo6, Campo7, Campo8, Campo9, Campo10,  "
        "Campo11, Campo12, Campo13, Campo14, Campo15, Campo16, Campo17, Campo18, Campo19, "
        "Campo20, "
        "Campo21, Campo22, Campo23, Campo24, Campo25, Campo26, Campo27, Campo28, Campo29, "
        "Campo30, "
        "Campo31, Campo32, Campo33, Campo34, Campo35, Campo36, Campo37, Campo38, Campo39, "
        "Campo40) VALUES (";
    // The first marker has no comma and each later one is prefixed with ", ", giving 46 markers
    // for 46 columns.
    for (int i = 0; i < 46; ++i) sql += i == 0 ? "?" : ", ?";
    return sql + ")";
}

// Exactly 46 texts: the six routing values, c1 to c39 for Campo1 to Campo39, and '77' for Campo40.
// Servicio '2', Enviado 'False' and the table text must each be converted by their column, so a
// non-numeric table makes the whole insert fail.
std::vector<Variante> registroRecibido(const std::string& tabla) {
    std::vector<Variante> p = {"2", Variante(tabla), kServidor, kNodo, "A", "False"};
    for (int i = 1; i <= 39; ++i) p.emplace_back("c" + std::to_string(i));
    p.emplace_back("77");
    return p;
}

// Two SELECTs joined by UNION. The first takes up to 50 unsent rows by ID that have a numeric
// Tabla, are not addressed to nodo, are not service 4 and don't come from '0'. The second adds one
// unsent service-4 row under the same routing conditions. The ORDER BY sits inside the first
// branch, so the cases compare the result without order.
std::string lotePendiente(const std::string& nodo) {
    return "SELECT top 50 * FROM COMUNICACIONES WHERE ENVIADO = False AND ISNUMERIC(TABLA) and "
           "Destino <> '" +
           nodo +
           "' AND SERVICIO <> 4 and Origen <> '0' ORDER BY ID UNION SELECT top 1  * FROM "
           "COMUNICACIONES WHERE ENVIADO = False AND ISNUMERIC(TABLA) and Destino <> '" +
           nodo + "' AND SERVICIO = 4 and Origen <> '0' ";
}

// Builds the same condition for movinvHOY and movinv, so :nombre appears twice yet is bound from a
// single value. fecha goes between # signs as a date literal; an empty fecha leaves "##", which
// the statement must reject.
std::string duplicadoDeMovimiento(const std::string& fecha) {
    const std::string condicion = "where fecha = #" + fecha +
                                  "# AND NUMERORR = 'RR-15' AND SyA = '" + kOtraSucursal +
                                  "' AND NOMBRE = :nombre ";
    // UNION joins the two counts. When both tables give the same count the two rows collapse into
    // one, so the expected rows depend on the counts differing.
    return "select COUNT(*) AS ID from movinvHOY " + condicion +
           "UNION select COUNT(*) AS ID from movinv " + condicion;
}

// The FROM clause shared by the catalogue cases: rows for one literal destination with Tabla 1, 2
// or 3. Callers add the SELECT list in front and more conditions after it.
const std::string kCatalogoPendiente =
    "FROM COMUNICACIONES WHERE DESTINO = '000000000000000' AND (tabla = 1 or tabla = 2 or tabla "
    "= 3)";

// ---- The cases ----------------------------------------------------------------------------

std::vector<CasoDialecto> casosAjustes() {
    // Settings lookups against ajustes(). Plain = ignores case, and UCASE may sit on the column,
    // on the literal or on both. The code lookup takes MAX over codes under the prefix '1205',
    // excluding the prefix itself. With 12050001, 12050007 and 12050003 it gives '12050007';
    // 12060009 is outside the LIKE. With only the prefix row present, MAX returns a single row
    // holding Null rather than no row. The control-date cases read a stored ISO date back as
    // day/month/year.
    return {
        {.nombre = "Regimen_UcaseDeLaColumna",
         .preparacion = ajustes(),
         .sql = "SELECT DESCRIPCION AS clavesys FROM XX0100 WHERE UCASE(NOMBRE) = 'REGIMEN'",
         .columnas = {"clavesys"},
         .filas = {{"Comun"}}},
        {.nombre = "TerminalCliente_ColumnaSinDistinguirMayusculas",
         .preparacion = ajustes(),
         .sql = "SELECT DESCRIPCION AS clavesys FROM XX0100 WHERE NOMBRE = 'Terminal Cliente'",
         .columnas = {"clavesys"},
         .filas = {{"1"}}},
        {.nombre = "Servidor_DosNombresConOr",
         .preparacion = ajustes(),
         .sql = "SELECT DESCRIPCION AS clavesys FROM XX0100 WHERE NOMBRE = 'Servidor Uno Uno' Or "
                "NOMBRE = 'Servidor Uno Muchos'",
         .columnas = {"clavesys"},
         .filas = {{"1"}}},
        {.nombre = "NombreCliente_UcaseComparadoConTextoMixto",
         .preparacion = ajustes(),
         .sql = "SELECT DESCRIPCION AS cliente FROM XX0100 WHERE UCASE(NOMBRE) = 'Nombre "
                "Establecimiento'",
         .columnas = {"cliente"},
         .filas = {{"Asadero La Brasa"}}},
        {.nombre = "IpServidor",
         .preparacion = ajustes(),
         .sql = "SELECT DESCRIPCION AS IpRemota FROM XX0100 WHERE UCASE(NOMBRE) = 'Ip Servidor "
                "Remoto'",
         .columnas = {"IpRemota"},
         .filas = {{"10.0.0.5"}}},
        {.nombre = "SyA_CodigoDeSucursal",
         .preparacion = ajustes(),
         .sql = "SELECT DESCRIPCION AS idSyA FROM XX0100 WHERE UCASE(NOMBRE) = 'Codigo Sucursales "
                "y Agencias'",
         .columnas = {"idSyA"},
         .filas = {{"00001"}}},
        {.nombre = "SyA_Clave",
         .preparacion = ajustes(),
         .sql = "SELECT DESCRIPCION AS clavesys FROM XX0100 WHERE UCASE(NOMBRE) = 'CLAVE'",
         .columnas = {"clavesys"},
         .filas = {{"0000012345"}}},
        {.nombre = "VariableEntorno_Top1DeDosFilas",
         .preparacion = ajustes(),
         .sql = "select TOP 1 DESCRIPCION from XX0100 WHERE UCASE(NOMBRE) = UCASE('digitos codigo "
                "inv')",
         .filas = {{"4"}}},
        {.nombre = "VariableEntorno_UcaseConEnie",
         .preparacion = ajustes(),
         .sql = "select TOP 1 DESCRIPCION from XX0100 WHERE UCASE(NOMBRE) = UCASE('año fiscal')",
         .filas = {{"2024"}}},
        {.nombre = "VariableEntorno_ApostrofeDuplicado",
         .preparacion = ajustes(),
         .sql = "select TOP 1 DESCRIPCION from XX0100 WHERE UCASE(NOMBRE) = UCASE('o''higgins')",
         .filas = {{"sede"}}},
        {.nombre = "FechaSys_RegistroDeControl",
         .preparacion = registroDeControl(),
         .sql = "SELECT FECHA FROM COMANDAS WHERE NOMBREPRODUCTO = 'Registro de Control'",
         .filas = {{"17/05/2023"}}},
        {.nombre = "FechaSistema_ParametroDeTexto",
         .preparacion = registroDeControl(),
         .sql = "Select * from Comandas where NombreProducto = ?",
         .parametros = {"Registro de Control"},
         .columnas = {"Fecha"},
         .filas = {{"17/05/2023"}}},
        {.nombre = "NuevoCodigo_MaximoBajoElPrefijo",
         .preparacion = {"INSERT INTO Insumos (Codigo, Nombre) VALUES ('1205', 'GRUPO')",
                         "INSERT INTO Insumos (Codigo, Nombre) VALUES ('12050001', 'A')",
                         "INSERT INTO Insumos (Codigo, Nombre) VALUES ('12050007', 'B')",
                         "INSERT INTO Insumos (Codigo, Nombre) VALUES ('12050003', 'C')",
                         "INSERT INTO Insumos (Codigo, Nombre) VALUES ('12060009', 'D')"},
         .sql = "SELECT MAX(CODIGO) AS COD FROM INSUMOS WHERE CODIGO LIKE '1205%' AND NOT CODIGO "
                "= '1205' ",
         .columnas = {"COD"},
         .filas = {{"12050007"}}},
        {.nombre = "NuevoCodigo_SinCodigosEsNulo",
         .preparacion = {"INSERT INTO Insumos (Codigo, Nombre) VALUES ('1205', 'GRUPO')"},
         .sql = "SELECT MAX(CODIGO) AS COD FROM INSUMOS WHERE CODIGO LIKE '1205%' AND NOT CODIGO "
                "= '1205' ",
         .columnas = {"COD"},
         .filas = {{"NULL"}}},
    };
}

// Positional binding against catalogo().
std::vector<CasoDialecto> casosParametros() {
    // A Null, an empty Variante and a currency value are expected to take no position, so '0101'
    // lands on the only marker and finds HARINA. 'nombre::harina::sobra' must bind just 'harina',
    // dropping the leading name and everything after the next "::". Without that, the value would
    // not equal the stored name. An int32 compared with the text Codigo column still matches
    // '12050002'.
    return {
        {.nombre = "Parametros_NuloVacioYMonedaNoOcupanPosicion",
         .preparacion = catalogo(),
         .sql = "SELECT Nombre FROM Insumos WHERE Codigo = ?",
         .parametros = {Variante::nulo(), Variante(), Variante::moneda(1.5), "0101"},
         .filas = {{"HARINA"}}},
        {.nombre = "Parametros_NombreDosPuntosValorTomaSoloElValor",
         .preparacion = catalogo(),
         .sql = "SELECT Nombre FROM Insumos WHERE Nombre = ?",
         .parametros = {"nombre::harina::sobra"},
         .filas = {{"HARINA"}}},
        {.nombre = "Parametros_LongContraColumnaDeTexto",
         .preparacion = catalogo(),
         .sql = "SELECT * FROM INSUMOS AS I WHERE i.Codigo = ?",
         .parametros = {int32_t{12050002}},
         .columnas = {"Codigo", "Nombre"},
         .filas = {{"12050002", "PAPAS"}}},
    };
}

// Existence checks made before writing. Bound texts match without regard to case, including Ñ in
// 'piña' and É in 'café con leche'. The branch lookup binds lower-case 'cli0012345' and 'suc02'
// against upper-case data, so both markers go through the same case-insensitive comparison. The
// supply and product lookups find rows by code and by name from the same catalogue. PREPARACIONES
// has a single column, so the system inserts without a column list, with lower- or upper-case
// keywords and with or without a space before the parenthesis.
std::vector<CasoDialecto> casosExistencia() {
    return {
        {.nombre = "ExisteTercero_PorDocumento",
         .preparacion = terceros(),
         .sql = "SELECT * FROM Terceros WHERE IDDOCUMENTO = '900123'",
         .columnas = {"IdTercero", "Nombre", "SyA"},
         .filas = {{"1", "ASADERO LA BRASA SAS", "True"}}},
        {.nombre = "ExisteSucursal_SinDistinguirMayusculas",
         .preparacion = unir({terceros(),
                              {"INSERT INTO SucYAgen (IdSyA, Nombre, idCliente) VALUES ('SUC02', "
                               "'SEDE NORTE', 'CLI0012345')"}}),
         .sql = "SELECT * FROM SucYAgen WHERE idcliente = ? AND idSyA = ?",
         .parametros = {"cli0012345", "suc02"},
         .columnas = {"Nombre"},
         .filas = {{"SEDE NORTE"}}},
        {.nombre = "ExisteInsumo_PorNombreConEnie",
         .preparacion = catalogo(),
         .sql = "SELECT Nombre FROM Insumos WHERE Nombre = ?",
         .parametros = {"piña"},
         .filas = {{"PIÑA"}}},
        {.nombre = "ExisteInsumo_PorCodigo",
         .preparacion = catalogo(),
         .sql = "SELECT Nombre FROM Insumos WHERE Codigo = ?",
         .parametros = {"0101"},
         .filas = {{"HARINA"}}},
        {.nombre = "ExisteProducto_PorNombreConTilde",
         .preparacion = catalogo(),
         .sql = "SELECT NombreProducto FROM ProductoS WHERE nombreProducto = ?",
         .parametros = {"café con leche"},
         .filas = {{"CAFÉ CON LECHE"}}},
        {.nombre = "ExisteProducto_PorCodigo",
         .preparacion = catalogo(),
         .sql = "SELECT NombreProducto FROM ProductoS WHERE CodigoAB = ?",
         .parametros = {"12050001"},
         .filas = {{"HAMBURGUESA"}}},
        {.nombre = "Preparacion_Busqueda",
         .preparacion = {"INSERT INTO PREPARACIONES VALUES ('0101')"},
         .sql = "SELECT codigo FROM preparaciones WHERE Codigo = '0101'",
         .filas = {{"0101"}}},
        {.nombre = "Preparacion_InsercionSinListaDeColumnas",
         .preparacion = {"INSERT INTO PREPARACIONES VALUES ('0101')"},
         .via = Via::Ejecutar,
         .sql = "insert into preparaciones values('0102')",
         .afectadas = 1,
         .verificacion = "SELECT Codigo FROM PREPARACIONES ORDER BY Codigo",
         .filasVerificacion = {{"0101"}, {"0102"}}},
        {.nombre = "Preparacion_BusquedaEnMayusculas",
         .preparacion = {"INSERT INTO PREPARACIONES VALUES ('0101')"},
         .sql = "SELECT CODIGO FROM PREPARACIONES WHERE CODIGO = '0101'",
         .filas = {{"0101"}}},
        {.nombre = "Preparacion_InsercionEnMayusculas",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = "INSERT INTO PREPARACIONES VALUES('0102')",
         .afectadas = 1,
         .verificacion = "SELECT Codigo FROM PREPARACIONES",
         .filasVerificacion = {{"0102"}}},
    };
}

// Queue cases. Reception stores 46 converted texts, and a non-numeric Tabla aborts it with nothing
// stored. 'abc' as an ID in WHERE is an error and leaves the row unsent. Each purge deletes one
// row: the outgoing purge keeps rows from or to '0', unsent rows and rows for this node, leaving
// IDs 2 to 5. The incoming purge keeps unsent, unapplied and outgoing rows, leaving 2 to 4. An
// empty '' stays "", while unset Campo4 and Funcion read NULL and unset Enviado reads False.
std::vector<CasoDialecto> casosCola() {
    // Lote trace: row 1 has a Null table, row 2 is addressed to the node, row 3 comes from '0' and
    // row 4 is already sent, so all four are out. Rows 5 to 124 are the 120 eligible ones, and TOP
    // 50 by ID gives 5 to 54. Row 125 is the unsent service-4 request, and 126 is a sent one, so
    // the second branch adds only 125. With three identical requests, TOP 1 keeps one and the
    // first branch is empty.
    return {
        {.nombre = "Lote_Top50PorIdMasUnaSolicitud",
         .preparacion = unir({{filaCola(2, "Null", kNodo, kServidor, "A", false),
                               filaCola(2, "12", kServidor, kNodo, "A", false),
                               filaCola(2, "12", "0", kServidor, "A", false),
                               filaCola(2, "12", kNodo, kServidor, "A", true)},
                              repetir(120, filaCola(2, "12", kNodo, kServidor, "A", false)),
                              {filaCola(4, "20", kNodo, kServidor, "A", false),
                               filaCola(4, "20", kNodo, kServidor, "A", true)}}),
         .sql = lotePendiente(kNodo),
         .columnas = {"ID"},
         .filas = unir<Fila>({numeros(5, 54), numeros(125, 125)}),
         .sinOrden = true},
        {.nombre = "Lote_Top1DeTresSolicitudes",
         .preparacion = repetir(3, filaCola(4, "20", kNodo, kServidor, "A", false)),
         .sql = lotePendiente(kNodo),
         .columnas = {"Servicio", "Tabla"},
         .filas = {{"4", "20"}}},
        {.nombre = "Recepcion_DuplicadoPorCampo40",
         .preparacion = {"INSERT INTO COMUNICACIONES (Servicio, Tabla, Campo40) VALUES (2, 12, "
                         "'77')"},
         .sql = "SELECT ID FROM COMUNICACIONES WHERE CAMPO40 = '77'",
         .filas = {{"1"}}},
        {.nombre = "Recepcion_InsercionDe46TextosConvertidos",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = insercionRecibida(),
         .parametros = registroRecibido("12"),
         .afectadas = 1,
         .verificacion = "SELECT Servicio, Tabla, Origen, Destino, Funcion, Enviado, Campo1, "
                         "Campo39, Campo40 FROM COMUNICACIONES WHERE Tabla > 9 AND Servicio = 2",
         .filasVerificacion = {{"2", "12", kServidor, kNodo, "A", "False", "c1", "c39", "77"}}},
        {.nombre = "Recepcion_TextoNoNumericoEnColumnaNumericaEsError",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = insercionRecibida(),
         .parametros = registroRecibido("abc"),
         .verificacion = "SELECT COUNT(*) FROM COMUNICACIONES",
         .filasVerificacion = {{"0"}},
         .error = true},
        {.nombre = "Acuse_Busqueda",
         .preparacion = {"INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, "
                         "Campo1) VALUES (0, 12, '" +
                             kNodo + "', '" + kServidor + "', 'A', '77')",
                         "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, "
                         "Campo1) VALUES (0, 12, '" +
                             kNodo + "', '" + kServidor + "', 'A', '78')"},
         .sql = "SELECT ID FROM COMUNICACIONES WHERE origen = '" + kNodo +
                "' AND destino = '000000000000000' AND tabla = 12 AND servicio = 0 AND campo1 = "
                "'77'",
         .filas = {{"1"}}},
        {.nombre = "Acuse_InsercionConEnteroYBooleano",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = "INSERT INTO COMUNICACIONES (Servicio, Tabla, Origen, Destino, Funcion, Enviado, "
                "Campo1) VALUES (?, ?, ?, ?, ?, ?, ?)",
         .parametros = {int16_t{0}, "12", kNodo, kServidor, "A", false, "77"},
         .afectadas = 1,
         .verificacion = "SELECT Servicio, Tabla, Origen, Enviado, Campo1 FROM COMUNICACIONES",
         .filasVerificacion = {{"0", "12", kNodo, "False", "77"}}},
        {.nombre = "Encolar_ValoresEntreApostrofes",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = "INSERT INTO comunicaciones (Servicio, Tabla, Origen, Destino, Funcion , Campo1, "
                "Campo2, Campo3) VALUES (2, 6, '" +
                kNodo + "', '" + kServidor + "', 'A','5','O''Brien','') ",
         .afectadas = 1,
         .verificacion = "SELECT Servicio, Tabla, Enviado, Campo1, Campo2, Campo3, Campo4 FROM "
                         "COMUNICACIONES",
         .filasVerificacion = {{"2", "6", "False", "5", "O'Brien", "", "NULL"}}},
        {.nombre = "Sucursales_OtrasDelCliente",
         .preparacion = {"INSERT INTO SucYAgen (IdSyA, idCliente) VALUES ('00001', '0000012345')",
                         "INSERT INTO SucYAgen (IdSyA, idCliente) VALUES ('00002', '0000012345')",
                         "INSERT INTO SucYAgen (IdSyA, idCliente) VALUES ('00003', '0000012345')",
                         "INSERT INTO SucYAgen (IdSyA, idCliente) VALUES ('00004', '0000099999')"},
         .sql = "SELECT IDSYA FROM SUCYAGEN WHERE IDCLIENTE = '0000012345' AND IDSYA <> '00002'",
         .filas = {{"00001"}, {"00003"}},
         .sinOrden = true},
        {.nombre = "Marcar_EnviadoTrue",
         .preparacion = repetir(3, filaCola(2, "12", kNodo, kServidor, "A", false)),
         .via = Via::Ejecutar,
         .sql = "UPDATE COMUNICACIONES SET ENVIADO = TRUE WHERE ID = 2",
         .afectadas = 1,
         .verificacion = "SELECT ID, Enviado FROM COMUNICACIONES WHERE ENVIADO = TRUE",
         .filasVerificacion = {{"2", "True"}}},
        {.nombre = "Marcar_ValorNoNumericoEsError",
         .preparacion = repetir(1, filaCola(2, "12", kNodo, kServidor, "A", false)),
         .via = Via::Ejecutar,
         .sql = "UPDATE COMUNICACIONES SET ENVIADO = TRUE WHERE ID = abc",
         .verificacion = "SELECT Enviado FROM COMUNICACIONES",
         .filasVerificacion = {{"False"}},
         .error = true},
        {.nombre = "Purga_SalientesConfirmados",
         .preparacion = {filaCola(2, "12", kNodo, kServidor, "A", true),
                         filaCola(2, "12", "0", kServidor, "A", true),
                         filaCola(2, "12", kNodo, "0", "A", true),
                         filaCola(2, "12", kNodo, kServidor, "A", false),
                         filaCola(2, "12", kServidor, kNodo, "X", true)},
         .via = Via::Ejecutar,
         .sql = "DELETE FROM COMUNICACIONES WHERE ENVIADO = TRUE AND Destino <> '" + kNodo +
                "' AND (DESTINO <> '0' AND ORIGEN <> '0') ",
         .afectadas = 1,
         .verificacion = "SELECT ID FROM COMUNICACIONES ORDER BY ID",
         .filasVerificacion = numeros(2, 5)},
        {.nombre = "Purga_EntrantesAplicados",
         .preparacion = {filaCola(2, "12", kServidor, kNodo, "X", true),
                         filaCola(2, "12", kServidor, kNodo, "X", false),
                         filaCola(2, "12", kServidor, kNodo, "A", true),
                         filaCola(2, "12", kNodo, kServidor, "X", true)},
         .via = Via::Ejecutar,
         .sql = "DELETE FROM COMUNICACIONES WHERE ENVIADO = TRUE AND Destino = '" + kNodo +
                "' AND FUNCION = 'X' ",
         .afectadas = 1,
         .verificacion = "SELECT ID FROM COMUNICACIONES ORDER BY ID",
         .filasVerificacion = numeros(2, 4)},
        {.nombre = "Mensaje_InsercionConFechaPorDefecto",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = "INSERT INTO MENSAJE(mensaje, destino, origen, PRIORIDAD) VALUES ('hola', "
                "'SERVIDOR', 'LOCAL', -2)",
         .afectadas = 1,
         .verificacion = "SELECT ID, mensaje, destino, origen, PRIORIDAD FROM MENSAJE WHERE "
                         "Fecha IS NOT NULL",
         .filasVerificacion = {{"1", "hola", "SERVIDOR", "LOCAL", "-2"}}},
        {.nombre = "Mensaje_CopiaEnLaCola",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = "INSERT INTO COMUNICACIONES(Servicio, Tabla, Origen, Destino, Funcion, Campo1, "
                "Campo2, Campo3, Campo4) VALUES (2, 14, '" +
                kNodo + "', '000000000000000', 'A', 'hola', 'CHAT', 'LOCAL', 1)",
         .afectadas = 1,
         .verificacion = "SELECT Servicio, Tabla, Enviado, Campo1, Campo2, Campo3, Campo4 FROM "
                         "COMUNICACIONES",
         .filasVerificacion = {{"2", "14", "False", "hola", "CHAT", "LOCAL", "1"}}},
        {.nombre = "Mensaje_Top15MasRecientes",
         .preparacion = unir({repetir(20,
                                      "INSERT INTO MENSAJE (mensaje, destino, origen, "
                                      "PRIORIDAD) VALUES ('m', 'SERVIDOR', 'LOCAL', -2)"),
                              repetir(2,
                                      "INSERT INTO MENSAJE (mensaje, destino, origen, "
                                      "PRIORIDAD) VALUES ('m', 'CHAT', 'LOCAL', 1)")}),
         .sql = "SELECT TOP 15 * FROM MENSAJE WHERE PRIORIDAD = -2 ORDER by ID DESC ",
         .columnas = {"ID"},
         .filas =
             [] {
                 // The twenty priority -2 messages get IDs 1 to 20, so TOP 15 by ID descending is
                 // 20 down to 6: numeros gives 6 to 20 and reverse puts it in that order.
                 Filas f = numeros(6, 20);
                 std::reverse(f.begin(), f.end());
                 return f;
             }()},
        {.nombre = "Solicitud_CorreoDeSoporte",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = "INSERT INTO COMUNICACIONES(ORIGEN, DESTINO, SERVICIO, TABLA , Campo1, Campo2, "
                "Campo3, Campo4) VALUES ('" +
                kNodo +
                "', '000000000000000', 4, 20 , 'soporte@asadero.co' , 'No imprime' , 'Asadero "
                "La Brasa' , 'urgente' ) ",
         .afectadas = 1,
         .verificacion = "SELECT Servicio, Tabla, Funcion, Enviado, Campo1, Campo4 FROM "
                         "COMUNICACIONES",
         .filasVerificacion = {{"4", "20", "NULL", "False", "soporte@asadero.co", "urgente"}}},
    };
}

// Applying received rows and copying them into local tables through updatable sets.
std::vector<CasoDialecto> casosAplicacion() {
    // Every row is service 2, unsent and from the server; only the table, the destination and the
    // function vary.
    auto fila = [](const std::string& tabla, const std::string& destino,
                   const std::string& funcion) {
        return filaCola(2, tabla, kServidor, destino, funcion, false);
    };
    // Selection trace over 11 rows: 1 and 2 drop as tables 23 and 27, 3 goes to the other branch
    // and 5 is already applied (X). The rest sort by numeric Tabla and then id, giving 7, 9, 4, 8,
    // 11, 6, 10, with table 111 last; as text it would come right after 1. In the positional
    // copies every value is a text converted by its column: 'abc' in Cantidad fails and leaves
    // MovInv empty, and Mensaje's unset Fecha takes its default.
    return {
        {.nombre = "Aplicar_SeleccionPorTablaNumericaEId",
         .preparacion = {fila("23", kNodo, "A"), fila("27", kNodo, "A"),
                         fila("12", kOtraSucursal, "A"), fila("3", kNodo, "A"),
                         fila("12", kNodo, "X"), fila("25", kNodo, "A"), fila("1", kNodo, "A"),
                         fila("12", kNodo, "A"), fila("2", kNodo, "A"), fila("111", kNodo, "A"),
                         fila("13", kNodo, "E")},
         .sql = "SELECT * FROM COMUNICACIONES WHERE FUNCION <> 'X' AND DESTINO = ? AND (Tabla <> "
                "23 and Tabla <> 27) ORDER BY TABLA, id",
         .parametros = {kNodo},
         .columnas = {"ID", "Tabla"},
         .filas = {{"7", "1"},
                   {"9", "2"},
                   {"4", "3"},
                   {"8", "12"},
                   {"11", "13"},
                   {"6", "25"},
                   {"10", "111"}}},
        {.nombre = "Aplicar_BorrarFilaDeTablaCero",
         .preparacion = {fila("0", kNodo, "A"), fila("0", kNodo, "A")},
         .via = Via::Ejecutar,
         .sql = "DELETE FROM COMUNICACIONES WHERE ID = ?",
         .parametros = {int32_t{2}},
         .afectadas = 1,
         .verificacion = "SELECT ID FROM COMUNICACIONES",
         .filasVerificacion = {{"1"}}},
        {.nombre = "Aplicar_MarcarAplicada",
         .preparacion = {fila("12", kNodo, "A"), fila("12", kNodo, "A")},
         .via = Via::Ejecutar,
         .sql = "UPDATE COMUNICACIONES SET FUNCION = 'X' WHERE ID = ?",
         .parametros = {int32_t{1}},
         .afectadas = 1,
         .verificacion = "SELECT ID, Funcion FROM COMUNICACIONES ORDER BY ID",
         .filasVerificacion = {{"1", "X"}, {"2", "A"}}},
        {.nombre = "CopiaPosicional_TextosConvertidosAlTipoDeLaColumna",
         .preparacion = {},
         .via = Via::Actualizar,
         .sql = "MovInv",
         .asignaciones = {{"Codigo", "0101"},
                          {"Nombre", "HARINA"},
                          {"Concepto", "Recibo"},
                          {"Fecha", "17/05/2023"},
                          {"Cantidad", "12"},
                          {"Confirmado", "False"}},
         .columnas = {"Id", "Codigo"},
         .filas = {{"1", "0101"}},
         .verificacion = "SELECT Codigo, Fecha, Cantidad, Confirmado FROM MovInv WHERE Fecha = "
                         "#2023/05/17# AND Cantidad > 11",
         .filasVerificacion = {{"0101", "17/05/2023", "12", "False"}}},
        {.nombre = "CopiaPosicional_TextoNoNumericoEsError",
         .preparacion = {},
         .via = Via::Actualizar,
         .sql = "MovInv",
         .asignaciones = {{"Codigo", "0101"}, {"Cantidad", "abc"}},
         .verificacion = "SELECT COUNT(*) FROM MovInv",
         .filasVerificacion = {{"0"}},
         .error = true},
        {.nombre = "CopiaMensaje_FechaQuedaPorDefecto",
         .preparacion = {},
         .via = Via::Actualizar,
         .sql = "Mensaje",
         .asignaciones =
             {{"mensaje", "hola"}, {"destino", "CHAT"}, {"origen", "LOCAL"}, {"PRIORIDAD", "1"}},
         .verificacion = "SELECT ID, mensaje, PRIORIDAD FROM Mensaje WHERE Fecha IS NOT NULL",
         .filasVerificacion = {{"1", "hola", "1"}}},
    };
}

// Third parties, their branches and their users.
std::vector<CasoDialecto> casosTerceros() {
    // Rewrites through an updatable set change only the assigned fields: party 2 keeps its Null
    // FNacimiento and False GranContribuyente, and the user keeps pw 'clave1'. LEFT(S.IDSYA,5)
    // joins '0500101' to '05001' and '0508801' to '05088'. The branch update binds an int32 for
    // Idtercero and texts for the rest; only branch 0500101 matches its WHERE. The new party reads
    // IdTercero 3 after MoveLast. Its verification lists every column of Terceros in table order,
    // so a schema change in that table changes this case.
    return {
        {.nombre = "Tercero_ReescrituraDeLaFilaPorDocumento",
         .preparacion = terceros(),
         .via = Via::Actualizar,
         .sql = "SELECT * FROM Terceros WHERE IDDOCUMENTO = '900123'",
         .filaNueva = false,
         .asignaciones = {{"Nombre", "ASADERO LA BRASA S.A.S."},
                          {"FNacimiento", "31/12/1989"},
                          {"GranContribuyente", true},
                          {"Sangre", "O+ po"}},
         .verificacion = "SELECT IdTercero, Nombre, FNacimiento, GranContribuyente, Sangre FROM "
                         "Terceros ORDER BY IdTercero",
         .filasVerificacion = {{"1", "ASADERO LA BRASA S.A.S.", "31/12/1989", "True", "O+ po"},
                               {"2", "ANA PÉREZ", "NULL", "False", "NULL"}}},
        {.nombre = "Sucursal_ActualizacionConParametros",
         .preparacion = terceros(),
         .via = Via::Ejecutar,
         .sql = "update sucyagen set Idtercero = ? , Tercero = ?,  Nombre = ? ,  Direccion = ? , "
                "Telefono = ?,  idCliente = ? where idCliente = '0000012345' and idSyA = "
                "'0500101'",
         .parametros = {int32_t{1}, "900123", "SEDE CENTRO", "CALLE 10", "4449999", "0000012345"},
         .afectadas = 1,
         .verificacion = "SELECT IdSyA, Direccion, Telefono FROM SucYAgen ORDER BY IdSyA",
         .filasVerificacion = {{"0500101", "CALLE 10", "4449999"}, {"0508801", "NULL", "4442222"}}},
        {.nombre = "Sucursal_InsercionConParametros",
         .preparacion = terceros(),
         .via = Via::Ejecutar,
         .sql = "insert into sucyagen (Idtercero, Tercero, IdSyA, Nombre, Direccion, Telefono, "
                "idCliente) values(?, ?, ?, ?, ?, ?, ?)",
         .parametros = {int32_t{1}, "900123", "0500102", "SEDE POBLADO", "CRA 43", "4445555",
                        "0000012345"},
         .afectadas = 1,
         .verificacion = "SELECT Idtercero, Tercero, Nombre FROM SucYAgen WHERE IdSyA = '0500102'",
         .filasVerificacion = {{"1", "900123", "SEDE POBLADO"}}},
        {.nombre = "Tercero_PorId",
         .preparacion = terceros(),
         .sql = "SELECT * FROM TERCEROS WHERE IDTERCERO = 1",
         .columnas = {"IdDocumento", "SyA", "FNacimiento", "Direccion", "Proveedor"},
         .filas = {{"900123", "True", "01/01/1990", "NULL", "False"}}},
        {.nombre = "Tercero_SucursalesConLeftEnElJoin",
         .preparacion = terceros(),
         .sql = "SELECT * FROM SUCYAGEN AS S INNER JOIN PSYAG AS PA ON LEFT(S.IDSYA,5) = "
                "PA.CODIGO WHERE TERCERO = '900123' ",
         .columnas = {"idSyA", "Nombre", "NombreMunicipio", "Codigo"},
         .filas = {{"0500101", "SEDE CENTRO", "MEDELLIN", "05001"},
                   {"0508801", "SEDE BELLO", "BELLO", "05088"}},
         .sinOrden = true},
        {.nombre = "Tercero_PorTelefono",
         .preparacion = terceros(),
         .sql = "SELECT IDTERCERO FROM TERCEROS WHERE TELEFONO1 = '3001234567'",
         .filas = {{"2"}}},
        {.nombre = "Tercero_PorDocumentoConParametro",
         .preparacion = terceros(),
         .sql = "SELECT IDTERCERO FROM TERCEROS WHERE IDDOCUMENTO = ?",
         .parametros = {"71555"},
         .filas = {{"2"}}},
        {.nombre = "Tercero_EmpresaPorDocumento",
         .preparacion = terceros(),
         .sql = "SELECT IDTERCERO FROM TERCEROS WHERE IDDOCUMENTO = '900123'",
         .filas = {{"1"}}},
        {.nombre = "Tercero_UltimoAgregado",
         .preparacion = terceros(),
         .sql = "SELECT TOP 1 * FROM TERCEROS ORDER BY IDTercero DESC",
         .columnas = {"IdTercero", "Nombre"},
         .filas = {{"2", "ANA PÉREZ"}}},
        {.nombre = "Tercero_ActualizarPorTelefono",
         .preparacion = terceros(),
         .via = Via::Actualizar,
         .sql = "select * from Terceros where telefono1 = '3001234567'",
         .filaNueva = false,
         .asignaciones = {{"Nombre", "ANA PÉREZ GÓMEZ"}, {"Direccion", "CARRERA 7 "}},
         .verificacion = "SELECT IdTercero, Nombre, Direccion, Telefono1 FROM Terceros ORDER BY "
                         "IdTercero",
         .filasVerificacion = {{"1", "ASADERO LA BRASA SAS", "NULL", "6041234"},
                               {"2", "ANA PÉREZ GÓMEZ", "CARRERA 7 ", "3001234567"}}},
        {.nombre = "Tercero_NuevoPorElConjuntoDeLaTabla",
         .preparacion = terceros(),
         .via = Via::Actualizar,
         .sql = "Terceros",
         .asignaciones = {{"IdDocumento", "3109876543"},
                          {"Nombre", "LUIS"},
                          {"Telefono1", "3109876543"},
                          {"Sangre", 0.0},
                          {"FIngreso", Variante::fecha(serial(2023, 5, 17))},
                          {"cliente", true},
                          {"empleado", false}},
         .columnas = {"IdTercero", "Nombre"},
         .filas = {{"3", "LUIS"}},
         .verificacion = "SELECT * FROM TERCEROS WHERE IDTercero = 3",
         .filasVerificacion = {{"3",     "3109876543", "LUIS", "NULL",  "NULL", "NULL",
                                "False", "False",      "NULL", "NULL",  "NULL", "3109876543",
                                "NULL",  "NULL",       "0",    "NULL",  "NULL", "17/05/2023",
                                "NULL",  "False",      "NULL", "False", "True", "False",
                                "False", "False"}}},
        {.nombre = "Usuario_PorTercero",
         .preparacion = terceros(),
         .sql = "SELECT * FROM PW WHERE IDTERCERO = 2",
         .columnas = {"Nick", "pw", "acceso"},
         .filas = {{"anita", "clave1", "1"}}},
        {.nombre = "Usuario_ActualizarSinTocarLaClave",
         .preparacion = terceros(),
         .via = Via::Actualizar,
         .sql = "SELECT * FROM PW WHERE IDTERCERO = 2",
         .filaNueva = false,
         .asignaciones = {{"acceso", "3"}, {"Nick", "ana"}, {"Nombre", "ANA PÉREZ"}},
         .verificacion = "SELECT idTercero, Nick, pw, acceso FROM Pw WHERE acceso > 2",
         .filasVerificacion = {{"2", "ana", "clave1", "3"}}},
    };
}

// Catalogue writes and reads against catalogo().
std::vector<CasoDialecto> casosCatalogo() {
    // Backtick-quoted column names are accepted. The fixed-text insert relies on '1', '0' and
    // '01/01/2001' being converted, and EsProducto '0' reads False. The finished-product insert
    // mixes an int16, doubles and a date serial. Prices written as doubles read back as '15900',
    // with no decimals. The tax join concatenates 'Impuesto' with the numeric Impx 1 to get
    // 'Impuesto1'. LIKE 'SALS%' matches both 'SALSA PICANTE' and 'Salsa de la casa' for
    // HAMBURGUESA, so 2 rows go and PERRO's stays. A bound 'hamburguesa' deletes the upper-case
    // product.
    return {
        {.nombre = "Insumo_BorrarPorCodigo",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql = "delete from insumos where Codigo = ?",
         .parametros = {"0101"},
         .afectadas = 1,
         .verificacion = "SELECT COUNT(*) FROM Insumos WHERE Codigo = '0101'",
         .filasVerificacion = {{"0"}}},
        {.nombre = "Insumo_ActualizarConColumnasEntreAcentosGraves",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql = "UPDATE insumos SET `Nombre` = ?, `Inventario` = ?, `Categoria` = ?, `Medida` = ? "
                "WHERE Codigo = ?",
         .parametros = {"HARINA DE TRIGO", int16_t{2}, "PANADERIA", "Bulto", "0101"},
         .afectadas = 1,
         .verificacion = "SELECT Nombre, Inventario, Medida FROM Insumos WHERE Codigo = '0101'",
         .filasVerificacion = {{"HARINA DE TRIGO", "2", "Bulto"}}},
        {.nombre = "Insumo_InsercionConValoresFijosEnTexto",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql = "INSERT INTO insumos (`Codigo`, `Nombre`, `Inventario`, `tipo`, `Categoria`, "
                "`LProduccion`, `Empaque`, `Padre`, `Medida`, `Cantidad`, `Stock`, `StockMx`, "
                "`Standar`, `Costo`, `Proveedor1`, `Proveedor2`, `Proveedor3`, `UInvF`, `UInvC`, "
                "`CantKal`, `EsProducto`, `CostoEstimado`) VALUES(?, ?, ?, 'PEPS', ?, 'Ninguno', "
                "'Ninguno', ?, ?, '1', '0', '0', '0', '0', '', '', '', '01/01/2001', '0', '0', "
                "'0', '0')",
         .parametros = {"0104", "AZUCAR", "1", "ABARROTES", "0104", "Kg"},
         .afectadas = 1,
         .verificacion = "SELECT Inventario, Tipo, Padre, Cantidad, Standar, UInvF, EsProducto "
                         "FROM Insumos WHERE Codigo = '0104' AND Cantidad = 1 AND Inventario = 1",
         .filasVerificacion = {{"1", "PEPS", "0104", "1", "0", "01/01/2001", "False"}}},
        {.nombre = "Insumo_InsercionDelProductoTerminado",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql = "INSERT INTO Insumos (Codigo, nombre, Tipo, Inventario, medida, Costo, UInvF, "
                "UInvC, Empaque, Standar, Categoria, Padre, lProduccion, CostoEstimado) VALUES (?, "
                "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
         .parametros = {"12050010", "JUGO DE MORA", "PEPS", int16_t{0}, "Unidad", 0.0,
                        Variante::fecha(serial(2001, 1, 1)), 0.0, "Ninguno", "Standar de Calidad",
                        "Producto Terminado", "12050010", "Ninguno", 0.0},
         .afectadas = 1,
         .verificacion = "SELECT Codigo, UInvF, Standar FROM Insumos WHERE Nombre = 'jugo de mora'",
         .filasVerificacion = {{"12050010", "01/01/2001", "Standar de Calidad"}}},
        {.nombre = "Producto_BorrarPorNombre",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql = "DELETE FROM PRODUCTOS WHERE NombreProducto = ?",
         .parametros = {"hamburguesa"},
         .afectadas = 1,
         .verificacion = "SELECT CodigoAB FROM Productos",
         .filasVerificacion = {{"12050009"}}},
        {.nombre = "Producto_ActualizarPorCodigo",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql = "UPDATE PRODUCTOS SET NombreProducto = ?, Categoria = ?, Negocio = ?, Impx = ?, "
                "PrecioUnidad = ? WHERE CodigoAB = ? ",
         .parametros = {"HAMBURGUESA DOBLE", "COMIDAS", "RESTAURANTE", int16_t{1}, 15900.0,
                        "12050001"},
         .afectadas = 1,
         .verificacion = "SELECT NombreProducto, PrecioUnidad FROM Productos WHERE PrecioUnidad > "
                         "15000",
         .filasVerificacion = {{"HAMBURGUESA DOBLE", "15900"}}},
        {.nombre = "Producto_InsercionConTiposMezclados",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql =
             "insert into productos (CodigoAB, NombreProducto, Categoria, Negocio, "
             "PrecioUnidad, impx, impvr, Bloquear, Precio1, Precio2, Precio3, Precio4, Precio5, "
             "Precio6, Precio7, Precio8, Precio9 ) values(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
             "?, ?, ?, ?)",
         .parametros = {"12050010", "JUGO DE MORA", "BEBIDAS", "PRODUCCION", 4500.0, "1",
                        int16_t{0}, false, 4500.0, 4400.0, 4300.0, 4200.0, 4100.0, 4000.0, 3900.0,
                        0.0, 3800.0},
         .afectadas = 1,
         .verificacion = "SELECT Impx, ImpVr, Bloquear, Precio1, Precio8, Precio9 FROM Productos "
                         "WHERE CodigoAB = '12050010' AND Impx = 1",
         .filasVerificacion = {{"1", "0", "False", "4500", "0", "3800"}}},
        {.nombre = "Producto_ImpuestoPorConcatenacion",
         .preparacion = catalogo(),
         .sql = "SELECT * FROM PRODUCTOS AS P INNER JOIN XX0100 AS X ON 'Impuesto'&P.IMPX = "
                "X.NOMBRE WHERE CodigoAB = '12050001' ",
         .columnas = {"NombreProducto", "PrecioUnidad", "Vr", "descripcion"},
         .filas = {{"HAMBURGUESA", "11900", "19", "IVA 19%"}}},
        {.nombre = "Producto_SinRegimenComun",
         .preparacion = catalogo(),
         .sql = "SELECT * FROM PRODUCTOS WHERE CodigoAB = '12050001' ",
         .columnas = {"NombreProducto", "PrecioUnidad", "Impx"},
         .filas = {{"HAMBURGUESA", "11900", "1"}}},
        {.nombre = "Insumo_PorNombreConParametro",
         .preparacion = catalogo(),
         .sql = "SELECT * FROM INSUMOS AS I WHERE i.Nombre = ?",
         .parametros = {"Piña"},
         .columnas = {"Codigo", "Nombre", "Costo"},
         .filas = {{"0103", "PIÑA", "2000"}}},
        {.nombre = "Receta_BorrarPorTipoConLike",
         .preparacion = {"INSERT INTO Rzs (Producto, Insumo, Tipo) VALUES ('HAMBURGUESA', 'AJI', "
                         "'SALSA PICANTE')",
                         "INSERT INTO Rzs (Producto, Insumo, Tipo) VALUES ('HAMBURGUESA', "
                         "'TOMATE', 'Salsa de la casa')",
                         "INSERT INTO Rzs (Producto, Insumo, Tipo) VALUES ('HAMBURGUESA', 'PAN', "
                         "'PAN')",
                         "INSERT INTO Rzs (Producto, Insumo, Tipo) VALUES ('PERRO', 'AJI', "
                         "'SALSA PICANTE')"},
         .via = Via::Ejecutar,
         .sql = "DELETE FROM RZS WHERE PRODUCTO = 'HAMBURGUESA' AND TIPO like 'SALS%'",
         .afectadas = 2,
         .verificacion = "SELECT Producto, Tipo FROM Rzs ORDER BY Producto",
         .filasVerificacion = {{"HAMBURGUESA", "PAN"}, {"PERRO", "SALSA PICANTE"}}},
        {.nombre = "Receta_NuevaLineaPorElConjuntoDeLaTabla",
         .preparacion = catalogo(),
         .via = Via::Actualizar,
         .sql = "Rzs",
         .asignaciones = {{"Consecutivo", int32_t{0}},
                          {"IdProducto", "12050001"},
                          {"IdInsumo", "12050002"},
                          {"Producto", "HAMBURGUESA"},
                          {"Insumo", "PAPAS"},
                          {"Cantidad", "0.25"},
                          {"medida", "Kg"},
                          {"Tipo", "ACOMPAÑANTE"},
                          {"NombreGrupo", "PAPAS"},
                          {"Medidor", "UNIDAD"}},
         .verificacion = "SELECT Consecutivo, IdProducto, Cantidad, Bmedidor FROM Rzs WHERE "
                         "Cantidad < 1",
         .filasVerificacion = {{"0", "12050001", "0.25", "NULL"}}},
    };
}

// Movements, balances and the work table AUX.
std::vector<CasoDialecto> casosInventario() {
    // Its column order must match the saved query that INSERT INTO AUX SELECT * copies from.
    const std::string crearAuxCompleta =
        "CREATE TABLE AUX (CODIGO NUMERIC, NOMBRE TEXT, SALDO NUMERIC, U_FECHA TEXT)";
    // The two-column form used for the closing balances and for the DROP case.
    const std::string crearAuxSaldo = "CREATE TABLE AUX (CODIGO NUMERIC, SALDO NUMERIC)";
    // The duplicate check binds 'nombre::HARINA': movinvHOY's 'Harina' matches and counts 1, while
    // movinv holds AZUCAR and counts 0. The last count of HARINA is 12 on 2024-03-03, and AZUCAR
    // has none, so one row is copied. The closing balance is 12 - 2 = 10 for HARINA and 7 - 3 = 4
    // for AZUCAR. CSTR(101) gives '101', not '0101', so the joins update only the codes without a
    // leading zero. An UPDATE without WHERE counts all 4 supplies, though only one has UInvC.
    return {
        {.nombre = "Movimiento_DuplicadoConParametroNombradoDosVeces",
         .preparacion = {"INSERT INTO MovInvHoy (Codigo, Nombre, Fecha, NumeroRR, SyA) VALUES "
                         "('0101', 'Harina', '2024-03-05', 'RR-15', '" +
                             kOtraSucursal + "')",
                         "INSERT INTO MovInv (Codigo, Nombre, Fecha, NumeroRR, SyA) VALUES "
                         "('0102', 'AZUCAR', '2024-03-05', 'RR-15', '" +
                             kOtraSucursal + "')"},
         .sql = duplicadoDeMovimiento("2024/03/05"),
         .parametros = {"nombre::HARINA"},
         .columnas = {"ID"},
         .filas = {{"0"}, {"1"}},
         .sinOrden = true},
        {.nombre = "Movimiento_FechaVaciaEntreAlmohadillasEsError",
         .preparacion = {},
         .sql = duplicadoDeMovimiento(""),
         .parametros = {"nombre::HARINA"},
         .error = true},
        {.nombre = "Movimiento_NuevoPorElConjuntoDeLaTabla",
         .preparacion = {},
         .via = Via::Actualizar,
         .sql = "MovInvHoy",
         .asignaciones = {{"Codigo", "0101"},
                          {"Nombre", "HARINA"},
                          {"Concepto", "Recibo"},
                          {"Item", int16_t{0}},
                          {"Hora", "14:05:33"},
                          {"Fecha", "05/03/2024"},
                          {"Cantidad", 5.0},
                          {"Detalle", "traslado"},
                          {"Usuario", "ANA"},
                          {"Control", "15"},
                          {"Costo", "5000"},
                          {"Unidad", "Kg"},
                          {"Antecedente", ""},
                          {"Confirmado", false},
                          {"IdTercero", "3"},
                          {"SyA", kOtraSucursal},
                          {"NumeroRR", "RR-15"}},
         .columnas = {"Costo", "Cantidad", "Codigo"},
         .filas = {{"5000", "5", "0101"}},
         .verificacion = "SELECT Hora, Fecha, Cantidad, Costo, Antecedente FROM MovInvHoy WHERE "
                         "Fecha = #2024/03/05#",
         .filasVerificacion = {{"14:05:33", "05/03/2024", "5", "5000", ""}}},
        {.nombre = "CostoUEPS_TextoEnColumnaNumerica",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql = "UPDATE INSUMOS SET COSTO = '1250.5' WHERE CODIGO = '0101' ",
         .afectadas = 1,
         .verificacion = "SELECT Codigo, Costo FROM Insumos WHERE Costo > 1250 AND Costo < 1251",
         .filasVerificacion = {{"0101", "1250.5"}}},
        {.nombre = "Saldos_CrearTablaDeTrabajo",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = crearAuxCompleta,
         .afectadas = 0,
         .verificacion = "SELECT CODIGO, NOMBRE, SALDO, U_FECHA FROM AUX",
         .filasVerificacion = {}},
        {.nombre = "Saldos_CopiarUltimoRegistroInventario",
         .preparacion = unir({movimientosHistoricos(), {crearAuxCompleta}}),
         .via = Via::Ejecutar,
         .sql = "INSERT INTO AUX SELECT * FROM UltimoRegistroInventario",
         .afectadas = 1,
         .verificacion = "SELECT CODIGO, NOMBRE, SALDO, U_FECHA FROM AUX",
         .filasVerificacion = {{"101", "HARINA", "12", "2024-03-03"}}},
        {.nombre = "Saldos_UpdateConJoinYCstr",
         .preparacion =
             unir({catalogo(),
                   {crearAuxCompleta, "INSERT INTO AUX VALUES (101, 'HARINA', 12, '2024-03-03')",
                    "INSERT INTO AUX VALUES (12050002, 'PAPAS', 40.5, '2024-03-04')"}}),
         .via = Via::Ejecutar,
         .sql = "UPDATE INSUMOS AS I INNER JOIN AUX AS A ON CSTR(A.CODIGO) = I.CODIGO SET I.UINVF "
                "= A.U_FECHA, I.UINVC = A.SALDO",
         .afectadas = 1,
         .verificacion = "SELECT Codigo, UInvF, UInvC FROM Insumos WHERE UInvF IS NOT NULL",
         .filasVerificacion = {{"12050002", "2024-03-04", "40.5"}}},
        {.nombre = "Saldos_BorrarTablaDeTrabajoNoCuentaFilas",
         .preparacion = {crearAuxSaldo, "INSERT INTO AUX VALUES (1, 2)"},
         .via = Via::Ejecutar,
         .sql = "DROP TABLE AUX",
         .afectadas = 0},
        {.nombre = "Saldos_CrearTablaDeTrabajoDeCierre",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = crearAuxSaldo,
         .afectadas = 0,
         .verificacion = "SELECT CODIGO, SALDO FROM AUX",
         .filasVerificacion = {}},
        {.nombre = "Saldos_ArrastrarUltimoConteo",
         .preparacion = unir({catalogo(), {"UPDATE Insumos SET UInvC = 7 WHERE Codigo = '0101'"}}),
         .via = Via::Ejecutar,
         .sql = "UPDATE INSUMOS SET CANTKAL = UINVC",
         .afectadas = 4,
         .verificacion = "SELECT Codigo, CantKal FROM Insumos WHERE CantKal IS NOT NULL",
         .filasVerificacion = {{"0101", "7"}}},
        {.nombre = "Saldos_ConsultaGuardadaConParametroQueNoUsa",
         .preparacion = unir({movimientosHistoricos(), {crearAuxSaldo}}),
         .via = Via::Ejecutar,
         .sql = "INSERT INTO AUX SELECT CODIGO, SALDO FROM SaldoInsumosUltimoCierre",
         .parametros = {""},
         .afectadas = 2,
         .verificacion = "SELECT CODIGO, SALDO FROM AUX ORDER BY CODIGO",
         .filasVerificacion = {{"101", "10"}, {"12050001", "4"}}},
        {.nombre = "Saldos_UpdateConJoinDelCierre",
         .preparacion = unir({catalogo(),
                              {crearAuxSaldo, "INSERT INTO AUX VALUES (101, 10)",
                               "INSERT INTO AUX VALUES (12050001, 4)"}}),
         .via = Via::Ejecutar,
         .sql = "UPDATE INSUMOS AS I INNER JOIN AUX AS A ON CSTR(A.CODIGO) = I.CODIGO SET "
                "I.CANTKAL = A.SALDO",
         .afectadas = 1,
         .verificacion = "SELECT Codigo, CantKal FROM Insumos WHERE CantKal IS NOT NULL",
         .filasVerificacion = {{"12050001", "4"}}},
    };
}

// Orders, accounts and cash lines built on comandas().
std::vector<CasoDialecto> casosPedidos() {
    // IdMesa is text, so IIF(ISNUMERIC) and CINT turn it into a number, with 'BARRA' becoming 0.
    // Among Ventas lines strictly between 2000 and 3000 the highest is 2005; 3000 fails the < and
    // 2999 is Gastos. With no rows MAX gives Null. MIN(IdComanda) for table 2005 is 1, so the note
    // lands there. The account line inserted after the seven fixture lines gets IdComanda 8. 'E'
    // is found with 'e'. The CxPg row already has ID 1, so the new one reads 2, and its Hora
    // '14:05.33' is kept as given.
    return {
        {.nombre = "Pedido_MarcaDeImpresion",
         .preparacion = comandas(),
         .via = Via::Ejecutar,
         .sql = "UPDATE COMANDAS SET IMPRM = 'E' WHERE idComanda = 2",
         .afectadas = 1,
         .verificacion = "SELECT IdComanda FROM Comandas WHERE ImprM = 'e'",
         .filasVerificacion = {{"2"}}},
        {.nombre = "Pedido_SolicitudDeImpresionDeCuenta",
         .preparacion = {},
         .via = Via::Ejecutar,
         .sql = "INSERT INTO COMANDAS (idmesa, nombreproducto, concepto, fecha, hora, mesero, "
                "ImprM) VALUES ('2002', 'Impresion Cuenta', 'Impresion', '2023-05-17', "
                "'14:05:33', 'Cliente Domicilios', 'X')",
         .afectadas = 1,
         .verificacion = "SELECT IdMesa, Fecha, Hora, ImprM FROM Comandas WHERE Fecha = "
                         "#2023/05/17# AND NombreProducto = 'Impresion Cuenta'",
         .filasVerificacion = {{"2002", "17/05/2023", "14:05:33", "X"}}},
        {.nombre = "Pedido_NotaEnLaLineaMasAntiguaDeLaMesa",
         .preparacion = comandas(),
         .via = Via::Ejecutar,
         .sql = "UPDATE COMANDAS SET DETALLE1 = ? WHERE IDCOMANDA = (SELECT MIN(IDCOMANDA) FROM "
                "COMANDAS WHERE idmesa = '2005') ",
         .parametros = {"Torre 2 apto 301"},
         .afectadas = 1,
         .verificacion = "SELECT IdComanda, Detalle1 FROM Comandas WHERE Detalle1 IS NOT NULL",
         .filasVerificacion = {{"1", "Torre 2 apto 301"}}},
        {.nombre = "MesaDomicilio_AliasEntreCorchetes",
         .preparacion = comandas(),
         .sql = "SELECT TOP 1 MAX(IDMESA) AS [idMesa] FROM COMANDAS WHERE ESTADO = 'Pendiente' "
                "AND TERCERO = '2'",
         .columnas = {"idMesa"},
         .filas = {{"2005"}}},
        {.nombre = "MesaDomicilio_MayorMesaDeVentasEnElRango",
         .preparacion = comandas(),
         .sql = "Select max(cint(IIF(ISNUMERIC(IDMESA),IDMESA,0))) as mesa from Comandas where "
                "Concepto = 'Ventas' AND cint(IIF(ISNUMERIC(IDMESA),IDMESA,0)) > 2000 AND "
                "cint(IIF(ISNUMERIC(IDMESA),IDMESA,0)) < 3000 ",
         .columnas = {"mesa"},
         .filas = {{"2005"}}},
        {.nombre = "MesaDomicilio_LibroVacioDaNulo",
         .preparacion = {},
         .sql = "Select max(cint(IIF(ISNUMERIC(IDMESA),IDMESA,0))) as mesa from Comandas where "
                "Concepto = 'Ventas' AND cint(IIF(ISNUMERIC(IDMESA),IDMESA,0)) > 2000 AND "
                "cint(IIF(ISNUMERIC(IDMESA),IDMESA,0)) < 3000 ",
         .columnas = {"mesa"},
         .filas = {{"NULL"}}},
        {.nombre = "Cuenta_LineaConFechaCortaYValorSinApostrofes",
         .preparacion = comandas(),
         .via = Via::Ejecutar,
         .sql = "INSERT INTO comandas(CodigoAB,idmesa,nombreproducto,cantidad,fecha,mesero,nick,"
                "estado,concepto,ok, despcoc,desp,tdc,tdm,negocio,tin,idproducto,hora, valor,"
                "detalle, imprCoc, ImprM, BImp, Impx, ImpVr, idFactura, Tercero, Detalle2) Values "
                "('12050001', '2005', 'HAMBURGUESA', '2', '17/05/2023', 'Cliente Domicilios', "
                "'Cliente Domicilios','Pendiente','Ventas','0','Y','X','0','0','RESTAURANTE','O',"
                "'845','14:05:33',23800, 'sin cebolla',' ','C', '20000', 'IVA 19%', '3800', '0', "
                "'2', '0')",
         .afectadas = 1,
         .verificacion = "SELECT IdComanda, Cantidad, Fecha, Tdc, IdProducto, Valor, BImp, ImpVr, "
                         "ImprCoc, Tercero FROM Comandas WHERE Fecha = #2023/05/17# AND Valor > "
                         "20000 AND IdProducto = 845",
         .filasVerificacion = {{"8", "2", "17/05/2023", "0", "845", "23800", "20000", "3800", " ",
                                "2"}}},
        {.nombre = "Cuenta_UltimaLinea",
         .preparacion = comandas(),
         .sql = "SELECT * FROM COMANDAS WHERE IDCOMANDA = (SELECT MAX(IDCOMANDA) FROM COMANDAS)",
         .columnas = {"IdComanda", "NombreProducto"},
         .filas = {{"7", "HIELO"}}},
        {.nombre = "Adicional_TextosDecimalesEnColumnasNumericas",
         .preparacion = comandas(),
         .via = Via::Ejecutar,
         .sql = "INSERT INTO ACOMPANAMIENTOS(IDCOMANDA, NOMBREPRODUCTO, CODPRODUCTO, "
                "ACOMPANAMIENTO, CODINSUMO, CANTIDAD, COSTO) VALUES (1, '12050001', 12050001, "
                "'PAPAS', 12050002, '2' , '350.5')",
         .afectadas = 1,
         .verificacion = "SELECT ID, CODPRODUCTO, CANTIDAD, COSTO FROM ACOMPANAMIENTOS WHERE "
                         "COSTO > 350",
         .filasVerificacion = {{"1", "12050001", "2", "350.5"}}},
        {.nombre = "Adicional_UltimoAgregado",
         .preparacion = repetir(3,
                                "INSERT INTO ACOMPANAMIENTOS (IDCOMANDA, ACOMPANAMIENTO) "
                                "VALUES (1, 'PAPAS')"),
         .sql = "SELECT TOP 1 * FROM ACOMPANAMIENTOS ORDER BY ID DESC",
         .columnas = {"ID", "ACOMPANAMIENTO"},
         .filas = {{"3", "PAPAS"}}},
        {.nombre = "Credito_LineaDelLibroConHoraConPunto",
         .preparacion = {"INSERT INTO CxPg (NombreProducto, Valor) VALUES ('Cuenta Por Pagar', "
                         "-1000)"},
         .via = Via::Actualizar,
         .sql = "SELECT * FROM CXPG ORDER BY IDCOMANDA",
         .asignaciones = {{"IdEmpleado", int32_t{2}},
                          {"NombreProducto", "Cuenta Por Pagar"},
                          {"Nombre", "ANA PÉREZ"},
                          {"Cantidad", int16_t{1}},
                          {"Valor", -50000.0},
                          {"Fecha", "17/05/2023"},
                          {"Hora", "14:05.33"},
                          {"Estado", "Pendiente"},
                          {"Concepto", "Abono Remoto"},
                          {"Ok", int16_t{0}},
                          {"IdProducto", "NC"},
                          {"Supervisor", "Registro Remoto"},
                          {"IdFactura", "1"},
                          {"Codigo", 0.0f},
                          {"Tercero", "71555"}},
         .columnas = {"IdComanda", "Valor", "Hora"},
         .filas = {{"2", "-50000", "14:05.33"}},
         .verificacion = "SELECT Valor, Fecha, Hora, Ok, Codigo FROM CxPg WHERE Fecha = "
                         "#2023/05/17# AND Valor < -10000",
         .filasVerificacion = {{"-50000", "17/05/2023", "14:05.33", "0", "0"}}},
        {.nombre = "Credito_MovimientoDeCaja",
         .preparacion = {},
         .via = Via::Actualizar,
         .sql = "COMANCYG",
         .asignaciones = {{"NombreProducto", "Cuenta Por Pagar"},
                          {"Cantidad", int16_t{1}},
                          {"Valor", 50000.0},
                          {"Fecha", "17/05/2023"},
                          {"Especie", "Efectivo"},
                          {"Mesero", "ANA PÉREZ 2"},
                          {"Estado", "Cancelado"},
                          {"Hora", "14:05:33"},
                          {"Ok", "1"},
                          {"Concepto", "Pago Proveedores"},
                          {"Detalle", "Abono Remoto"},
                          {"IdFactura", "1"}},
         .columnas = {"IdComanda"},
         .filas = {{"1"}},
         .verificacion = "SELECT Valor, Fecha, Hora FROM ComanCyG WHERE Valor > 0",
         .filasVerificacion = {{"50000", "17/05/2023", "14:05:33"}}},
    };
}

// Catalogue replication through the queue.
std::vector<CasoDialecto> casosReplicacion() {
    // Six rows, expected as IDs 1 to 6. Row 1 is an unsent table 1 and row 2 a sent table 2. Row 3
    // is a table 3 for the other branch. Row 4 is table 12. Row 5 is a sent service-1 request with
    // function E. Row 6 is an unsent table 3.
    const std::vector<std::string> colaDeCatalogo = {
        filaCola(2, "1", kNodo, kServidor, "A", false),
        filaCola(2, "2", kNodo, kServidor, "A", true),
        filaCola(2, "3", kNodo, kOtraSucursal, "A", false),
        filaCola(2, "12", kNodo, kServidor, "A", false),
        filaCola(1, "3", kNodo, kServidor, "E", true),
        filaCola(2, "3", kNodo, kServidor, "A", false)};
    // With colaDeCatalogo, the catalogue filter keeps rows 1, 2, 5 and 6: row 3 has another
    // destination and row 4 is table 12. So the count of all is 4, the count of unsent is 2 (rows
    // 1 and 6), and row 5 is the only sent service-1 row. Deleting tables 1 to 3 removes five rows
    // and leaves table 12. TOP 50 over 60 pending rows returns exactly 50. The request made
    // through the table's set gets Enviado False by default.
    return {
        {.nombre = "Catalogo_SolicitudPorElConjuntoDeLaTabla",
         .preparacion = {},
         .via = Via::Actualizar,
         .sql = "Comunicaciones",
         .asignaciones = {{"Servicio", int16_t{1}},
                          {"Tabla", int16_t{2}},
                          {"Origen", kNodo},
                          {"Destino", kServidor},
                          {"Funcion", "E"},
                          {"Campo1", kNodo}},
         .columnas = {"ID"},
         .filas = {{"1"}},
         .verificacion = "SELECT Servicio, Tabla, Funcion, Enviado, Campo1 FROM COMUNICACIONES",
         .filasVerificacion = {{"1", "2", "E", "False", kNodo}}},
        {.nombre = "Catalogo_VaciarLaCola",
         .preparacion = colaDeCatalogo,
         .via = Via::Ejecutar,
         .sql = "delete from comunicaciones where tabla = 1 or tabla = 2 or tabla = 3",
         .afectadas = 5,
         .verificacion = "SELECT Tabla FROM COMUNICACIONES",
         .filasVerificacion = {{"12"}}},
        {.nombre = "Catalogo_TodosLosInsumos",
         .preparacion = catalogo(),
         .sql = "SELECT * FROM INSUMOS",
         .columnas = {"Codigo"},
         .filas = {{"0101"}, {"0103"}, {"12050001"}, {"12050002"}},
         .sinOrden = true},
        {.nombre = "Catalogo_TodosLosProductos",
         .preparacion = catalogo(),
         .sql = "SELECT * FROM PRODUCTOS",
         .columnas = {"CodigoAB"},
         .filas = {{"12050001"}, {"12050009"}},
         .sinOrden = true},
        {.nombre = "Catalogo_TodasLasRecetas",
         .preparacion = {"INSERT INTO Rzs (Producto, Insumo) VALUES ('HAMBURGUESA', 'PAPAS')"},
         .sql = "SELECT * FROM RZS",
         .columnas = {"Producto", "Insumo"},
         .filas = {{"HAMBURGUESA", "PAPAS"}}},
        {.nombre = "Catalogo_BorrarInsumos",
         .preparacion = catalogo(),
         .via = Via::Ejecutar,
         .sql = "delete from insumos",
         .afectadas = 4},
        {.nombre = "Catalogo_PendientesParaElServidor",
         .preparacion = colaDeCatalogo,
         .sql = "SELECT * " + kCatalogoPendiente + " AND ENVIADO = FALSE",
         .columnas = {"ID"},
         .filas = {{"1"}, {"6"}},
         .sinOrden = true},
        {.nombre = "Catalogo_Top50Pendientes",
         .preparacion = repetir(60, filaCola(2, "1", kNodo, kServidor, "A", false)),
         .sql = "SELECT TOP 50 * " + kCatalogoPendiente + " AND ENVIADO = FALSE",
         .columnas = {"Tabla"},
         .filas = Filas(50, {"1"})},
        {.nombre = "Catalogo_CuentaDePendientes",
         .preparacion = colaDeCatalogo,
         .sql = "SELECT count(*) as cantidad " + kCatalogoPendiente + " AND ENVIADO = FALSE",
         .columnas = {"Cantidad"},
         .filas = {{"2"}}},
        {.nombre = "Catalogo_CuentaDeTodas",
         .preparacion = colaDeCatalogo,
         .sql = "SELECT count(*) as cantidad " + kCatalogoPendiente,
         .columnas = {"Cantidad"},
         .filas = {{"4"}}},
        {.nombre = "Catalogo_SolicitudConfirmada",
         .preparacion = colaDeCatalogo,
         .sql = "SELECT * " + kCatalogoPendiente + " AND SERVICIO = 1 AND ENVIADO = TRUE",
         .columnas = {"ID", "Funcion"},
         .filas = {{"5", "E"}}},
    };
}

// Joins the groups in this order. Names must stay unique across all groups, because gtest refuses
// duplicate parameter names.
std::vector<CasoDialecto> casos() {
    std::vector<CasoDialecto> todos;
    for (auto grupo : {casosAjustes(), casosParametros(), casosExistencia(), casosCola(),
                       casosAplicacion(), casosTerceros(), casosCatalogo(), casosInventario(),
                       casosPedidos(), casosReplicacion()}) {
        todos.insert(todos.end(), grupo.begin(), grupo.end());
    }
    return todos;
}

// ---- The test -----------------------------------------------------------------------------

class DialectoJet : public BaseTemporal, public ::testing::WithParamInterface<CasoDialecto> {
  protected:
    // Runs the case through the call its via names and checks what that call returns. Any
    // exception propagates to the test, which decides whether it was expected.
    void ejecutarCaso(const CasoDialecto& caso) {
        switch (caso.via) {
            case Via::Consultar: {
                Recordset rs = base.consultar(caso.sql, caso.parametros);
                Filas filas = filasDe(rs, caso.columnas);
                // Sorting both sides makes the comparison independent of row order; duplicates
                // still have to match in number.
                if (caso.sinOrden) {
                    EXPECT_EQ(ordenadas(filas), ordenadas(caso.filas));
                } else {
                    EXPECT_EQ(filas, caso.filas);
                }
                break;
            }
            case Via::Ejecutar: {
                long afectadas = base.ejecutar(caso.sql, caso.parametros);
                // -1 means the count is not checked, which is the default for cases that don't set
                // afectadas.
                if (caso.afectadas >= 0) {
                    EXPECT_EQ(afectadas, caso.afectadas);
                }
                break;
            }
            case Via::Actualizar: {
                Recordset rs = base.abrirActualizable(caso.sql);
                // Without AddNew the assignments overwrite the set's current row, the first one
                // the SELECT returns.
                if (caso.filaNueva) rs.AddNew();
                for (const auto& a : caso.asignaciones) rs.Fields(a.campo).setValue(a.valor);
                rs.Update();
                // MoveLast puts the set on its last row before reading. Only the first expected
                // row is compared, and only the listed columns.
                if (!caso.filas.empty()) {
                    rs.MoveLast();
                    EXPECT_EQ(filaActual(rs, caso.columnas), caso.filas.front());
                }
                break;
            }
        }
    }
};

// Preparation runs outside the try, so a failing setup statement aborts the test instead of
// passing an error case.
TEST_P(DialectoJet, SeEjecutaComoEscrito) {
    const CasoDialecto& caso = GetParam();
    ejecutarTodas(caso.preparacion);
    // An error case passes on any ErrorNumerado with a nonzero number; any other exception type is
    // not caught here.
    if (caso.error) {
        try {
            ejecutarCaso(caso);
            ADD_FAILURE() << "se esperaba un error numerado";
        } catch (const ErrorNumerado& e) {
            EXPECT_NE(e.numero(), 0) << e.descripcion();
        }
    } else {
        ejecutarCaso(caso);
    }
    // Verification runs after error cases too, which is how those cases show that nothing was
    // written.
    if (!caso.verificacion.empty()) {
        EXPECT_EQ(consultarFilas(base, caso.verificacion), caso.filasVerificacion)
            << "verificacion: " << caso.verificacion;
    }
}

// casos() is evaluated when the suite is registered, and each test takes its name from nombre.
INSTANTIATE_TEST_SUITE_P(Sentencias, DialectoJet, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<CasoDialecto>& info) {
                             return info.param.nombre;
                         });

// ---- Long statements, limits and odd input ----------------------------------------------------

class DialectoJetBordes : public BaseTemporal {};

// A list of 50,000 texts compares each without regard to case, as a short one does.
TEST_F(DialectoJetBordes, ListaInDeTextos) {
    // Only 'Peña' matches, through 'PEÑA', and 'v49999' matches through 'V49999'; 'fuera' is in no
    // list entry. The list holds 50,001 items.
    ejecutarTodas({"INSERT INTO XX0100 (NOMBRE) VALUES ('Peña')",
                   "INSERT INTO XX0100 (NOMBRE) VALUES ('v49999')",
                   "INSERT INTO XX0100 (NOMBRE) VALUES ('fuera')"});
    std::string lista = "'PEÑA'";
    // i runs from 0 to 49999, so the last item is 'V49999', the one that must match the stored
    // lower-case row.
    for (int i = 0; i < 50000; ++i) lista += ", 'V" + std::to_string(i) + "'";
    EXPECT_EQ(consultarFilas(base, "SELECT NOMBRE FROM XX0100 WHERE NOMBRE IN (" + lista +
                                       ") ORDER BY NOMBRE"),
              (Filas{{"Peña"}, {"v49999"}}));
}

// Every row of a VALUES list is converted for its columns, not the first one alone.
TEST_F(DialectoJetBordes, CadaFilaDeValuesSeConvierte) {
    // Builds 28 rows of ('d/05/2023', 'd'), both as text, with no leading zero on single-digit
    // days.
    std::string filas;
    for (int dia = 1; dia <= 28; ++dia)
        filas += std::string(dia > 1 ? ", " : "") + "('" + std::to_string(dia) + "/05/2023', '" +
                 std::to_string(dia) + "')";
    EXPECT_EQ(base.ejecutar("INSERT INTO MovInv (Fecha, Cantidad) VALUES " + filas), 28);
    // 28 rows in May, and the quantities sum to 1 + 2 + … + 28 = 406.
    EXPECT_EQ(consultarFilas(base,
                             "SELECT COUNT(*) AS N, SUM(Cantidad) AS S FROM MovInv WHERE "
                             "Fecha BETWEEN #2023/05/01# AND #2023/05/28#"),
              (Filas{{"28", "406"}}));
    // The bad date is in the second row, so conversion must look past the first row to raise it.
    EXPECT_EQ(numeroDeError([&] {
                  base.ejecutar(
                      "INSERT INTO MovInv (Fecha, Cantidad) VALUES ('1/05/2023', 1), "
                      "('mañana', 2)");
              }),
              errores_ado::kTiposEnCriterio);
}

// Parentheses nested past what SQLite's parser takes are refused with a syntax error.
TEST_F(DialectoJetBordes, AnidamientoExcesivo) {
    // Wraps the literal 1 in the given number of parenthesis pairs.
    const auto anidado = [](int niveles) {
        return "SELECT " + std::string(static_cast<size_t>(niveles), '(') + "1" +
               std::string(static_cast<size_t>(niveles), ')') + " AS N FROM XX0100";
    };
    // 40 levels are accepted. 101 and 100000 both come back as a syntax error, so even the deepest
    // input ends as a numbered error.
    EXPECT_NO_THROW(base.consultar(anidado(40)));
    EXPECT_EQ(numeroDeError([&] { base.consultar(anidado(101)); }), errores_ado::kSintaxis);
    EXPECT_EQ(numeroDeError([&] { base.consultar(anidado(100000)); }), errores_ado::kSintaxis);
}

// A named marker written to a column binds by its place; a number past a Double's range is an
// overflow, not a crash.
TEST_F(DialectoJetBordes, ValoresEscritosConMarcadorConNombreONumeroExtremo) {
    // The named marker :nombre takes the first value by its place. .5 has no leading zero.
    base.ejecutar("INSERT INTO XX0100 (NOMBRE, Vr) VALUES (:nombre, .5)", {Variante("Regimen")});
    // 2.5e1 is 25, which reads back as "25".
    base.ejecutar("UPDATE XX0100 SET DESCRIPCION = :descripcion, Vr = 2.5e1", {Variante("Comun")});
    EXPECT_EQ(consultarFilas(base, "SELECT NOMBRE, DESCRIPCION, Vr FROM XX0100"),
              (Filas{{"Regimen", "Comun", "25"}}));
    // 1e999 is past a Double's range and must give the numbered error 6, not a crash or an
    // infinite value.
    EXPECT_EQ(numeroDeError([&] { base.ejecutar("UPDATE XX0100 SET Vr = 1e999"); }), 6);
}

}  // namespace
