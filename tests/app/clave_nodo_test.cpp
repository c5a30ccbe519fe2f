// The node's key: read from "Clave" only when no other user can read or change it; with it the
// requests carry their signature (one header more, the body as it was) and an answer without
// the server's signature changes nothing.

#include "app/clave_nodo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "apoyo/filas_de_texto.h"
#include "http/firma.h"
#include "http/salud.h"
#include "nodo_prueba.h"

namespace fs = std::filesystem;

namespace {

const std::string kClave = "5c1f0e9a3b7d2c4e6f8a0b1c2d3e4f5a6b7c8d9e0f1a2b3c4d5e6f7a8b9c0d1e";

TEST(ClaveNodo, SoloSeLeeLaClaveQueNoPuedenLeerNiCambiarOtrosUsuarios) {
    CarpetaTemporal carpeta;
    const std::string ruta = (carpeta.ruta() / "Clave").string();
    EXPECT_FALSE(leerClaveNodo(ruta));  // no file: the node does not sign

    const fs::perms duenoYGrupo =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    const struct {
        std::string contenido;
        fs::perms permisos;
        std::string esperado;  // the key, or a piece of the message
        bool error;
    } casos[] = {
        {kClave + "\n", fs::perms::owner_read, kClave, false},
        {"  " + kClave + " \r\nsegunda linea\n", duenoYGrupo, kClave, false},
        {kClave, duenoYGrupo | fs::perms::others_read, "pueden leerlo o cambiarlo otros usuarios",
         true},
        {kClave, duenoYGrupo | fs::perms::others_write, "chmod o-rwx " + ruta, true},
        {"\n" + kClave, duenoYGrupo, "no tiene la clave en su primera linea", true},
        {"", duenoYGrupo, "no tiene la clave en su primera linea", true},
    };
    for (const auto& c : casos) {
        escribirClave(carpeta.ruta(), "", fs::perms::owner_all);
        std::ofstream(ruta) << c.contenido;
        fs::permissions(ruta, c.permisos);
        try {
            const std::optional<std::string> clave = leerClaveNodo(ruta);
            EXPECT_FALSE(c.error) << c.esperado;
            EXPECT_EQ(clave, c.esperado);
        } catch (const ErrorClave& e) {
            EXPECT_TRUE(c.error) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.esperado), std::string::npos) << e.what();
        }
    }
    fs::remove(ruta);
    fs::create_directory(ruta);
    EXPECT_THROW(leerClaveNodo(ruta), ErrorClave);
}

// A node whose key others could read does not start: it would sign with a key that is no
// longer its own.
class NodoConClaveExpuesta : public CarpetaDeNodo {};

TEST_F(NodoConClaveExpuesta, NoArrancaYDiceComoArreglarlo) {
    escribirClave(carpeta.ruta(), kClave,
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    InterfazGrabadora interfaz;
    Sincronizador nodo(interfaz, std::make_unique<AreaNotificacionGrabadora>(), servidorLocal(9));
    EXPECT_FALSE(nodo.arrancar());
    ASSERT_EQ(interfaz.mensajes.size(), 1u);
    EXPECT_NE(interfaz.mensajes[0].find("chmod o-rwx"), std::string::npos);
}

class NodoConClave : public NodoPrueba {
  protected:
    void SetUp() override {
        escribirClave(carpeta.ruta(), kClave);
        NodoPrueba::SetUp();
    }
};

std::string respuesta(const std::string& cabeceras, const std::string& cuerpo) {
    return "HTTP/1.0 200 OK\r\n" + cabeceras + "Content-Type: text/html\r\n\r\n" + cuerpo;
}

}  // namespace

TEST_F(NodoConClave, LaPeticionLlevaLaFirmaYLaSaludDelNodoYElCuerpoIntacto) {
    servidor.agregar({respuesta("", "dato=[]")});
    paso();
    ASSERT_EQ(servidor.peticiones().size(), 1u);
    const std::string enviada = servidor.peticiones()[0];
    const std::string cuerpo = std::string("r=servicio/getData&idSyA=") + kNodo;
    const std::string linea1 = "POST /sincronizador/ HTTP/1.0\r\n";
    const std::string nombreFirma = std::string(kCabeceraFirma) + ": ";
    const std::string nombreSalud = std::string(kCabeceraSalud) + ": ";
    ASSERT_EQ(enviada.substr(0, linea1.size() + nombreFirma.size()), linea1 + nombreFirma);
    const std::size_t finFirma = enviada.find("\r\n", linea1.size());
    ASSERT_EQ(enviada.substr(finFirma + 2, nombreSalud.size()), nombreSalud);
    const std::size_t finSalud = enviada.find("\r\n", finFirma + 2);
    // Without those two lines, the request is the plain exchange's, byte for byte.
    EXPECT_EQ(enviada.substr(0, linea1.size()) + enviada.substr(finSalud + 2), peticion(cuerpo));

    const auto firma = leerFirma(enviada.substr(linea1.size() + nombreFirma.size(),
                                                finFirma - linea1.size() - nombreFirma.size()));
    ASSERT_TRUE(firma);
    EXPECT_EQ(firma->nodo, kNodo);
    EXPECT_NEAR(static_cast<double>(firma->tiempo), static_cast<double>(std::time(nullptr)), 60);
    EXPECT_TRUE(peticionFirmada(kClave, "POST", "/sincronizador/", *firma, cuerpo));
    // The health is signed for this request alone, and tells what the node holds: nothing yet.
    const std::string salud = enviada.substr(finFirma + 2 + nombreSalud.size(),
                                             finSalud - finFirma - 2 - nombreSalud.size());
    EXPECT_EQ(leerSalud(salud, kClave, firma->nonce), (SaludReportada{0, 0, 0, std::nullopt}));
    EXPECT_FALSE(leerSalud(salud, kClave, std::string(32, '0')));
}

TEST_F(NodoConClave, UnaRespuestaSinLaFirmaDelServidorNoGuardaNada) {
    const std::string recibido = "dato=[" + registroRecibido("55", "7", "x") + "]";
    const struct {
        std::string cabeceras;
        std::string linea;
    } casos[] = {
        {"", "Respuesta rechazada: el servidor central no la firmo (HTTP/1.0 200 OK)"},
        {std::string(kCabeceraFirma) + ": firma=" + std::string(64, '0') + "\r\n",
         "Respuesta rechazada: su firma no es la de la clave (HTTP/1.0 200 OK)"},
    };
    for (const auto& c : casos) {
        servidor.agregar({respuesta(c.cabeceras, recibido)});
        nodo->ciclo().irAlPaso(PasoCiclo::getData);
        paso();
        EXPECT_EQ(filasEnCola(), 0) << c.linea;
        EXPECT_EQ(interfaz.lineasConsola.back(), c.linea);
    }
}
