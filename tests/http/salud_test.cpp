// The health a node tells in its requests: the documented text and signature, bound to one
// request's nonce, and nothing taken from a value that is malformed or signed otherwise.

#include "http/salud.h"

#include <gtest/gtest.h>

#include "http/firma.h"

namespace {

const std::string kClave = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
const std::string kNonce = "00112233445566778899aabbccddeeff";

SaludReportada conError() {
    return {3, 0, 1, ErrorReportado{3021, 1700000000, "aplicacion", "Sin fila ñ"}};
}

}  // namespace

// Computed apart (Python's hmac) from the text the architecture notes describe.
TEST(Salud, ElValorEsElDocumentadoConSuFirmaCalculadaAparte) {
    EXPECT_EQ(escribirSalud(conError(), kClave, kNonce),
              "enviar=3, aplicar=0, apartadas=1, error=3021, errorEn=1700000000, "
              "paso=aplicacion, texto=Sin%20fila%20%C3%B1, "
              "firma=5673e6ef0bf0b4d6a22914fa5b1d1263b2352004252ac787527ef40ea41605b4");
    EXPECT_EQ(leerSalud(escribirSalud(conError(), kClave, kNonce), kClave, kNonce), conError());
    const SaludReportada sinError{7, 2, 0, std::nullopt};
    EXPECT_EQ(leerSalud(escribirSalud(sinError, kClave, kNonce), kClave, kNonce), sinError);
}

TEST(Salud, SoloSeTomaFirmadaConLaClaveParaEsaPeticion) {
    const std::string valor = escribirSalud(conError(), kClave, kNonce);
    EXPECT_FALSE(leerSalud(valor, kClave, "ffeeddccbbaa99887766554433221100"));  // another request
    EXPECT_FALSE(leerSalud(valor, std::string(64, 'a'), kNonce));
    std::string cambiada = valor;
    cambiada.replace(cambiada.find("apartadas=1"), 11, "apartadas=0");
    EXPECT_FALSE(leerSalud(cambiada, kClave, kNonce));
}

// Each malformed value is signed right, so that only its form refuses it.
TEST(Salud, UnValorMalFormadoNoDaNada) {
    const auto firmado = [](const std::string& miembros) {
        return miembros + ", firma=" +
               hmacHex(kClave, "SINCRONIZADOR-HMAC-SHA256 salud\n" + kNonce + "\n" + miembros);
    };
    ASSERT_TRUE(leerSalud(firmado("enviar=1, aplicar=0, apartadas=0, nuevo=x"), kClave, kNonce))
        << "a member it does not know is left alone";
    const char* const casos[] = {
        "enviar=1, aplicar=0",                         // apartadas missing
        "enviar=-1, aplicar=0, apartadas=0",           // negative
        "enviar=1, aplicar=x, apartadas=0",            // not a number
        "enviar=1, enviar=2, aplicar=0, apartadas=0",  // repeated
        "enviar=1 aplicar=0, apartadas=0",             // no comma
        "enviar=1, aplicar=0, apartadas=0, error=5",   // an error without its time
        "enviar=1, aplicar=0, apartadas=0, error=5, errorEn=1, paso=otro, texto=x",
        "enviar=1, aplicar=0, apartadas=0, error=5, errorEn=1, paso=getData, texto=%4",
    };
    for (const char* miembros : casos)
        EXPECT_FALSE(leerSalud(firmado(miembros), kClave, kNonce)) << miembros;
    EXPECT_FALSE(leerSalud("enviar=1, aplicar=0, apartadas=0", kClave, kNonce));  // unsigned
}

// The description is the node's text: it arrives whole up to its cap, line breaks and all, and
// what is not UTF-8 arrives as U+FFFD.
TEST(Salud, ElTextoDelErrorLlegaComoSeEscribioHastaSuLimite) {
    const auto idaYVuelta = [](const std::string& texto) {
        SaludReportada s = conError();
        s.error->texto = texto;
        return leerSalud(escribirSalud(s, kClave, kNonce), kClave, kNonce)->error->texto;
    };
    EXPECT_EQ(idaYVuelta("a, b=c\r\n<b>%20</b>"), "a, b=c\r\n<b>%20</b>");
    EXPECT_EQ(idaYVuelta("mal \xff byte"), "mal \xEF\xBF\xBD byte");
    const std::string largo = std::string(199, 'x') + "ñ";  // the ñ would end past 200 bytes
    EXPECT_EQ(idaYVuelta(largo), std::string(199, 'x'));
}
