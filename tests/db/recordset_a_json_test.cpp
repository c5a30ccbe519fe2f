#include "db/recordset_a_json.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "ado/conexion.h"
#include "apoyo/regional_por_defecto.h"

namespace fs = std::filesystem;

class RecordsetAJson : public RegionalPorDefecto {
  protected:
    void SetUp() override {
        RegionalPorDefecto::SetUp();
        carpeta_ = fs::temp_directory_path() / ("recordset-a-json-" + std::to_string(::getpid()));
        fs::remove_all(carpeta_);
        fs::create_directories(carpeta_);
        base_.crear((carpeta_ / "base.db").string());
        base_.ejecutar(
            "CREATE TABLE T (ID COUNTER PRIMARY KEY, A LONG, B TEXT(50), C YESNO NOT NULL DEFAULT "
            "0)");
    }
    void TearDown() override {
        base_.cerrar();
        fs::remove_all(carpeta_);
        RegionalPorDefecto::TearDown();
    }
    std::string comoJson(const std::string& sql) {
        Recordset rs = base_.consultar(sql);
        return recordsetAJson(rs);
    }

    fs::path carpeta_;
    Conexion base_;
};

TEST_F(RecordsetAJson, EscribeCadaFilaConTodosLosValoresComoTexto) {
    base_.ejecutar("INSERT INTO T (A, B, C) VALUES (1, 'x', True)");
    base_.ejecutar("INSERT INTO T (A, B) VALUES (Null, ?)", {Variante("C:\\temp\\O'Brien & Peña")});
    EXPECT_EQ(comoJson("SELECT A, B, C FROM T ORDER BY ID"),
              "[{\"A\":\"1\",\"B\":\"x\",\"C\":\"True\"},\r\n"
              "{\"A\":\"\",\"B\":\"C:tempO Brien \\u0026 Pe\\u00F1a\",\"C\":\"False\"}]");
}

TEST_F(RecordsetAJson, EmpiezaEnLaFilaActualYSinFilasDaNull) {
    EXPECT_EQ(comoJson("SELECT A FROM T"), "null");
    for (int i = 1; i <= 3; ++i) base_.ejecutar("INSERT INTO T (A) VALUES (?)", {Variante(i)});

    Recordset rs = base_.consultar("SELECT A FROM T ORDER BY A");
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(recordsetAJson(rs), "[{\"A\":\"3\"}]");
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(recordsetAJson(rs), "null");
}

TEST_F(RecordsetAJson, LosNumerosSiguenElSeparadorRegional) {
    base_.ejecutar("CREATE TABLE P (Precio DOUBLE)");
    base_.ejecutar("INSERT INTO P VALUES (1250.5)");
    Regional::setSeparadorDecimal(',');
    EXPECT_EQ(comoJson("SELECT Precio FROM P"), "[{\"Precio\":\"1250,5\"}]");
}
