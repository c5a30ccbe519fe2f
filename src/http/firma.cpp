#include "http/firma.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

#include "comun/texto.h"

namespace {

constexpr std::string_view kReglaPeticion = "SINCRONIZADOR-HMAC-SHA256 peticion";
constexpr std::string_view kReglaRespuesta = "SINCRONIZADOR-HMAC-SHA256 respuesta";
constexpr std::size_t kLargoNonce = 32;
constexpr std::size_t kLargoFirma = 64;

std::string hex(const unsigned char* bytes, std::size_t largo) {
    static constexpr char kDigitos[] = "0123456789abcdef";
    std::string texto;
    texto.reserve(largo * 2);
    for (std::size_t i = 0; i < largo; ++i) {
        texto += kDigitos[bytes[i] >> 4];
        texto += kDigitos[bytes[i] & 0x0F];
    }
    return texto;
}

bool esHex(std::string_view texto, std::size_t largo) {
    if (texto.size() != largo) return false;
    for (const char c : texto)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string hmacHex(std::string_view clave, std::string_view texto) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int largo = 0;
    if (!HMAC(EVP_sha256(), clave.data(), static_cast<int>(clave.size()),
              reinterpret_cast<const unsigned char*>(texto.data()), texto.size(), mac.data(),
              &largo))
        throw std::runtime_error("HMAC-SHA256 no disponible");
    return hex(mac.data(), largo);
}

bool mismaFirma(std::string_view esperada, std::string_view recibida) {
    return esperada.size() == recibida.size() &&
           CRYPTO_memcmp(esperada.data(), recibida.data(), esperada.size()) == 0;
}

std::string escribirFirma(const FirmaPeticion& f) {
    return "nodo=" + f.nodo + ", tiempo=" + std::to_string(f.tiempo) + ", nonce=" + f.nonce +
           ", firma=" + f.firma;
}

std::optional<FirmaPeticion> leerFirma(std::string_view valor) {
    FirmaPeticion f;
    std::optional<std::string_view> nodo, tiempo, nonce, firma;
    while (!valor.empty()) {  // "nombre=valor" members separated by commas
        const std::size_t coma = valor.find(',');
        const std::string_view miembro = recortar(valor.substr(0, coma));
        valor = coma == std::string_view::npos ? std::string_view() : valor.substr(coma + 1);
        const std::size_t igual = miembro.find('=');
        if (igual == std::string_view::npos) return std::nullopt;
        const std::string_view nombre = miembro.substr(0, igual);
        std::optional<std::string_view>* destino = nombre == "nodo"     ? &nodo
                                                   : nombre == "tiempo" ? &tiempo
                                                   : nombre == "nonce"  ? &nonce
                                                   : nombre == "firma"  ? &firma
                                                                        : nullptr;
        if (!destino || destino->has_value()) return std::nullopt;
        *destino = miembro.substr(igual + 1);
    }
    if (!nodo || nodo->empty() || !tiempo || !nonce || !firma) return std::nullopt;
    const auto [fin, e] =
        std::from_chars(tiempo->data(), tiempo->data() + tiempo->size(), f.tiempo);
    if (tiempo->empty() || e != std::errc() || fin != tiempo->data() + tiempo->size())
        return std::nullopt;
    if (!esHex(*nonce, kLargoNonce) || !esHex(*firma, kLargoFirma)) return std::nullopt;
    f.nodo = *nodo;
    f.nonce = *nonce;
    f.firma = *firma;
    return f;
}

std::string textoCanonicoPeticion(std::string_view metodo, std::string_view ruta,
                                  const FirmaPeticion& f, std::string_view cuerpo) {
    const std::string tiempo = std::to_string(f.tiempo);
    std::string texto(kReglaPeticion);
    for (const std::string_view linea : {metodo, ruta, std::string_view(f.nodo),
                                         std::string_view(tiempo), std::string_view(f.nonce)})
        texto.append("\n").append(linea);
    return texto + "\n" + sha256Hex(cuerpo);
}

std::string textoCanonicoRespuesta(int codigo, std::string_view nonce, std::string_view cuerpo) {
    return std::string(kReglaRespuesta) + "\n" + std::to_string(codigo) + "\n" +
           std::string(nonce) + "\n" + sha256Hex(cuerpo);
}

FirmaPeticion firmarPeticion(std::string_view clave, std::string_view metodo, std::string_view ruta,
                             std::string_view nodo, std::int64_t tiempo, std::string_view cuerpo) {
    FirmaPeticion f{std::string(nodo), tiempo, aleatorioHex(kLargoNonce / 2), ""};
    f.firma = hmacHex(clave, textoCanonicoPeticion(metodo, ruta, f, cuerpo));
    return f;
}

bool peticionFirmada(std::string_view clave, std::string_view metodo, std::string_view ruta,
                     const FirmaPeticion& f, std::string_view cuerpo) {
    return mismaFirma(hmacHex(clave, textoCanonicoPeticion(metodo, ruta, f, cuerpo)), f.firma);
}

std::string firmarRespuesta(std::string_view clave, int codigo, std::string_view nonce,
                            std::string_view cuerpo) {
    return "firma=" + hmacHex(clave, textoCanonicoRespuesta(codigo, nonce, cuerpo));
}

bool respuestaFirmada(std::string_view clave, int codigo, std::string_view nonce,
                      std::string_view cuerpo, std::string_view valor) {
    return mismaFirma(firmarRespuesta(clave, codigo, nonce, cuerpo), recortar(valor));
}

std::string aleatorioHex(std::size_t bytes) {
    std::vector<unsigned char> b(bytes);
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1)
        throw std::runtime_error("La fuente aleatoria del sistema no responde");
    return hex(b.data(), b.size());
}

std::string sha256Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> resumen{};
    unsigned int largo = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), resumen.data(), &largo, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 no disponible");
    return hex(resumen.data(), largo);
}
