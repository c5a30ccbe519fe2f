#include <gtest/gtest.h>

#include "apoyo/cola_entrante.h"
#include "apoyo/filas_de_texto.h"

class AplicarTerceros : public ColaEntrante {
  protected:
    // A received third party: IdTercero, IdDocumento, Nombre, then the given fields from
    // representante (Campo4) on; the rest empty.
    void encolarTercero(long id, const std::string& funcion, const std::string& documento,
                        std::vector<Variante> resto = {}) {
        std::vector<Variante> campos{Variante("555"), Variante(documento), Variante("Ana")};
        campos.insert(campos.end(), resto.begin(), resto.end());
        encolar(id, 2, 12, funcion, campos);
    }
};

TEST_F(AplicarTerceros, NuevoOReescritoPorDocumento) {
    encolarTercero(1, "A", "O'Neil-1");
    dao.aplicarComunicacion();
    EXPECT_EQ(consultarFilas(base, "SELECT IdTercero, IdDocumento, Nombre FROM Terceros"),
              (Filas{{"1", "O'Neil-1", "Ana"}}));  // IdTercero is ours, not the sender's 555
    encolar(2, 2, 12, "A", {Variante("9"), Variante("O'Neil-1"), Variante("Ana María")});
    encolar(3, 2, 12, "E", {Variante("9"), Variante("O'Neil-1"), Variante("Borrada")});
    dao.aplicarComunicacion();
    EXPECT_EQ(consultarFilas(base, "SELECT IdTercero, Nombre FROM Terceros"),
              (Filas{{"1", "Ana María"}}));
    EXPECT_EQ(funcionDe(3), "X");
}

TEST_F(AplicarTerceros, CadaValorSeConvierteSegunLaColumna) {
    base.ejecutar("ALTER TABLE Terceros ADD COLUMN Cupo DOUBLE");  // column 26: Campo27
    struct Caso {
        int campo;
        Variante recibido;
        const char* columna;
        const char* guardado;
    } casos[] = {
        {7, Variante("falso"), "GranContribuyente", "False"},
        {7, Variante("FALSO"), "GranContribuyente", "False"},
        {7, Variante("falso "), "GranContribuyente", "True"},
        {7, Variante(""), "GranContribuyente", "True"},
        {7, Variante::nulo(), "GranContribuyente", "True"},
        {17, Variante("31/02/2020"), "FNacimiento", "01/01/2001"},
        {17, Variante(""), "FNacimiento", "01/01/2001"},
        {17, Variante("17/05/1990"), "FNacimiento", "17/05/1990"},
        {27, Variante("abc"), "Cupo", "0"},
        {27, Variante(""), "Cupo", "0"},
        {27, Variante("1500.5"), "Cupo", "1500.5"},
        {11, Variante(""), "Ciudad", "No Definido"},
        {11, Variante::nulo(), "Ciudad", "NULL"},
        {15, Variante("O+ positivo"), "Sangre", "O+ po"},
    };
    long id = 0;
    for (const auto& c : casos) {
        std::vector<Variante> resto(static_cast<size_t>(c.campo - 3), Variante("x"));
        resto.back() = c.recibido;
        ++id;
        encolarTercero(id, "A", "CC-" + std::to_string(id), resto);
        dao.aplicarComunicacion();
        EXPECT_EQ(columna("SELECT " + std::string(c.columna) +
                              " FROM Terceros WHERE IdDocumento = 'CC-" + std::to_string(id) + "'",
                          c.columna),
                  std::vector<std::string>{c.guardado})
            << c.columna << " <- " << c.recibido;
    }
}

TEST_F(AplicarTerceros, SucursalNuevaYConocida) {
    fijarAjuste("Numero Identificacion", "900-1");
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('900-1', 'La Fonda')");
    auto sucursal = [&](long id, const char* nombre) {
        encolar(id, 2, 13, "A",
                {Variante(""), Variante(""), Variante(""), Variante("00002"), Variante(nombre),
                 Variante("Calle 1"), Variante("555"), Variante("0000012345")});
    };
    sucursal(1, "Norte");
    dao.aplicarComunicacion();
    sucursal(2, "Norte Nuevo");
    dao.aplicarComunicacion();
    EXPECT_EQ(
        consultarFilas(base, "SELECT Idtercero, Tercero, IdSyA, Nombre, idCliente FROM SucYAgen"),
        (Filas{{"1", "900-1", "00002", "Norte Nuevo", "0000012345"}}));
}

TEST_F(AplicarTerceros, SucursalSinElTerceroDelNegocio) {
    encolar(1, 2, 13, "A",
            {Variante(""), Variante(""), Variante(""), Variante("0'2"), Variante("Sur"),
             Variante(""), Variante(""), Variante("CLI'1")});
    dao.aplicarComunicacion();
    encolar(2, 2, 13, "A",
            {Variante(""), Variante(""), Variante(""), Variante("0'2"), Variante("Sur 2"),
             Variante(""), Variante(""), Variante("CLI'1")});
    dao.aplicarComunicacion();  // apostrophes in the keys no longer break the update
    EXPECT_EQ(consultarFilas(base, "SELECT Idtercero, Tercero, Nombre FROM SucYAgen"),
              (Filas{{"0", "", "Sur 2"}}));
}

TEST_F(AplicarTerceros, UsuarioNuevoYConocidoConservaSuClave) {
    base.ejecutar("INSERT INTO Terceros (IdDocumento, Nombre) VALUES ('CC-1', 'Ana')");
    auto usuario = [&](long id, const char* clave, const char* nick) {
        encolar(id, 2, 25, "Q",
                {Variante(""), Variante("E-1"), Variante("  ana  "), Variante(clave),
                 Variante("CC-1"), Variante(nick), Variante("2"), Variante("Mesera"),
                 Variante("Salon"), Variante("17/05/2023"), Variante("1000")});
    };
    usuario(1, "uno", "ani");
    dao.aplicarComunicacion();
    EXPECT_EQ(consultarFilas(
                  base, "SELECT idTercero, Nombre, Documento, pw, Nick, acceso, Fecha FROM Pw"),
              (Filas{{"1", "ANA", "CC-1", "uno", "ani", "2", "17/05/2023"}}));
    usuario(2, "dos", "anita");
    dao.aplicarComunicacion();
    EXPECT_EQ(consultarFilas(base, "SELECT pw, Nick FROM Pw"), (Filas{{"uno", "anita"}}));
}

TEST_F(AplicarTerceros, UsuarioDeUnTerceroDesconocidoSoloSeMarca) {
    encolar(1, 2, 25, "A",
            {Variante(""), Variante("E-1"), Variante("ana"), Variante("x"), Variante("CC-9")});
    dao.aplicarComunicacion();
    EXPECT_EQ(base.consultar("SELECT * FROM Pw").RecordCount(), 0);
    EXPECT_EQ(funcionDe(1), "X");
}
