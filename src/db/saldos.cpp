#include "ado/punto_de_guardado.h"
#include "ado/transaccion.h"
#include "db/dao_conexion.h"

void DAO_Conexion::setCostoUEPS(double costo, const std::string& codigo) {
    comando("UPDATE INSUMOS SET COSTO = '" + Variante(costo).texto() + "' WHERE CODIGO = '" +
            ValidarSql(codigo) + "' ");
}

// One unit: a failure at any step leaves the supplies and the work table AUX as they were. It is
// its own transaction, or a savepoint inside the caller's, whose other writes a failure keeps.
// The work table's codes are numbers and the supplies' are text: they are matched as numbers, so
// that a code written with leading zeros ("0102") takes its count (as text it never would).
void DAO_Conexion::corregirSaldosInventario() {
    static const char* const pasos[] = {
        "CREATE TABLE AUX (CODIGO NUMERIC, NOMBRE TEXT, SALDO NUMERIC, U_FECHA TEXT)",
        "INSERT INTO AUX SELECT * FROM UltimoRegistroInventario",
        "UPDATE INSUMOS AS I INNER JOIN AUX AS A ON ISNUMERIC(I.CODIGO) AND I.CODIGO * 1 = "
        "A.CODIGO SET I.UINVF = "
        "A.U_FECHA, I.UINVC = "
        "A.SALDO",
        "DROP TABLE AUX",
        "CREATE TABLE AUX (CODIGO NUMERIC, SALDO NUMERIC)",
        "UPDATE INSUMOS SET CANTKAL = UINVC",
        "INSERT INTO AUX SELECT CODIGO, SALDO FROM SaldoInsumosUltimoCierre",
        "UPDATE INSUMOS AS I INNER JOIN AUX AS A ON ISNUMERIC(I.CODIGO) AND I.CODIGO * 1 = "
        "A.CODIGO SET I.CANTKAL = "
        "A.SALDO",
        "DROP TABLE AUX",
    };
    const auto ejecutarPasos = [&] {
        for (const char* sentencia : pasos) {
            const bool conParametro = std::string_view(sentencia).find(
                                          "SaldoInsumosUltimoCierre") != std::string_view::npos;
            comando(sentencia,
                    conParametro ? std::vector<Variante>{Variante("")} : std::vector<Variante>{});
        }
    };
    if (conexion_.enTransaccion()) {
        PuntoDeGuardado unidad(conexion_);
        ejecutarPasos();
        unidad.liberar();
    } else {
        Transaccion transaccion(conexion_);
        ejecutarPasos();
        transaccion.confirmar();
    }
}
