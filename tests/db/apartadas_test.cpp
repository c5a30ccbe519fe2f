#include <gtest/gtest.h>

#include "apoyo/cola_entrante.h"
#include "apoyo/filas_de_texto.h"
#include "comun/reloj.h"

namespace {

class Apartadas : public ColaEntrante {
  protected:
    long entrada(const std::string& etapa, const std::string& estado, long idCola, int tabla,
                 const std::string& idServidor = "", const std::string& registro = "") {
        base.ejecutar(
            "INSERT INTO ERRORES_SINCRONIZADOR (Etapa, Estado, IdCola, IdServidor, Tabla, "
            "Intentos, "
            "Registro) VALUES (?, ?, ?, ?, ?, 3, ?)",
            {Variante(etapa), Variante(estado),
             idCola ? Variante(static_cast<int32_t>(idCola)) : Variante::nulo(),
             Variante(idServidor), Variante(tabla), Variante(registro)},
            UsoParametros::Literal);
        return static_cast<long>(base.ultimoRowid());
    }
    Filas entradas() {
        return consultarFilas(base, "SELECT Id, Estado, Descartada FROM ERRORES_SINCRONIZADOR");
    }
};

TEST_F(Apartadas, DescartarMarcaLaFilaComoLaPasadaYGuardaLaEntrada) {
    Reloj::fijar(46000.5);  // 9 December 2025, 12:00
    encolar(1, 2, 12, "A", {Variante("1")});
    encolar(2, 2, 0, "A", {Variante("2")});
    const long doce = entrada("aplicacion", "apartada", 1, 12);
    const long cero = entrada("aplicacion", "apartada", 2, 0);
    const long omitido = entrada("aplicacion", "omitido", 1, 12);
    EXPECT_NE(dao.descartarApartada(doce).find("descartada"), std::string::npos);
    dao.descartarApartada(cero);
    dao.descartarApartada(omitido);
    EXPECT_EQ(funcionDe(1), "X");
    EXPECT_EQ(funcionDe(2), "borrada");
    for (const Fila& f : entradas())
        EXPECT_EQ(Fila(f.begin() + 1, f.end()), (Fila{"descartada", "09/12/2025 12:00:00"}));
    EXPECT_NE(dao.descartarApartada(doce).find("ya estaba descartada"), std::string::npos);
    EXPECT_EQ(numeroDeError([&] { dao.descartarApartada(99); }), DAO_Conexion::kEntradaInexistente);
}

// Every entry is put back on its own: one that cannot be (a kept record that cannot be read) is
// named with its cause, and those before and after it are put back all the same.
TEST_F(Apartadas, ReintentarDevuelveLaFilaALaPasadaYElRegistroALaCola) {
    encolar(1, 2, 12, "A", {Variante("1")});
    const long ilegible = entrada("recepcion", "apartada", 0, 12, "76", "{\"id\":\"76\",");
    const long fila = entrada("aplicacion", "apartada", 1, 12);
    entrada("recepcion", "apartada", 0, 12, "77",
            "{\"id\":\"77\",\"Servicio\":\"2\",\"Tabla\":\"12\",\"Origen\":\"000001234500002\","
            "\"Destino\":\"000001234500001\",\"Funcion\":\"A\",\"Enviado\":\"True\",\"Campo1\":"
            "\"ya se puede\"}");
    const long omitido = entrada("aplicacion", "omitido", 1, 12);
    const std::vector<DAO_Conexion::Reintento> hecho = dao.reintentarApartadas();
    ASSERT_EQ(hecho.size(), 3u);
    EXPECT_FALSE(hecho[0].hecho);
    EXPECT_EQ(hecho[0].texto.rfind("Entrada " + std::to_string(ilegible) +
                                       " (el registro recibido 76, Tabla 12) no se pudo "
                                       "reintentar: error 13: El registro guardado no se puede "
                                       "leer",
                                   0),
              0u)
        << hecho[0].texto;
    EXPECT_TRUE(hecho[1].hecho && hecho[2].hecho);
    // Each keeps its number, counting from 0 again; the record's entry names its queue row now.
    EXPECT_EQ(consultarFilas(base,
                             "SELECT Id, Etapa, Estado, IdCola, Intentos FROM "
                             "ERRORES_SINCRONIZADOR ORDER BY Id"),
              (Filas{{std::to_string(ilegible), "recepcion", "apartada", "NULL", "3"},
                     {std::to_string(fila), "aplicacion", "fallando", "1", "0"},
                     {std::to_string(fila + 1), "aplicacion", "fallando", "2", "0"},
                     {std::to_string(omitido), "aplicacion", "omitido", "1", "3"}}));
    // The record is in the queue as if just received, without a second receipt.
    EXPECT_EQ(consultarFilas(base,
                             "SELECT ID, Servicio, Campo1, Campo40 FROM COMUNICACIONES "
                             "ORDER BY ID"),
              (Filas{{"1", "2", "1", "NULL"}, {"2", "2", "ya se puede", "77"}}));
    EXPECT_NE(dao.reintentarApartada(omitido).find("no esta apartada"), std::string::npos);
    EXPECT_NE(dao.reintentarApartada(fila).find("no esta apartada (fallando)"), std::string::npos);
    EXPECT_EQ(numeroDeError([&] { dao.reintentarApartada(99); }),
              DAO_Conexion::kEntradaInexistente);
}

// Retried, the row fails again: it is set aside again under the same number, which a person can
// then discard.
TEST_F(Apartadas, UnaFilaReintentadaQueVuelveAFallarConservaSuNumero) {
    fijarAjuste("Intentos Sincronizador", "1");
    fijarAjuste("Minutos Sincronizador", "0");
    encolar(1, 2, 16, "A", {Variante(""), Variante(""), Variante("Papa"), Variante("Remision")});
    dao.aplicarComunicacion();  // set aside at its first failure: the pass goes on
    const std::vector<EntradaError> primera = dao.errores().entradas("apartada");
    ASSERT_EQ(primera.size(), 1u);
    dao.reintentarApartada(primera[0].id);
    dao.aplicarComunicacion();
    const std::vector<EntradaError> segunda = dao.errores().entradas("apartada");
    ASSERT_EQ(segunda.size(), 1u);
    EXPECT_EQ(segunda[0].id, primera[0].id);
    EXPECT_EQ(segunda[0].intentos, 1);
    EXPECT_NE(dao.descartarApartada(primera[0].id).find("descartada"), std::string::npos);
    EXPECT_EQ(funcionDe(1), "X");
}

}  // namespace
