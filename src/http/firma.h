// The signature of the exchange between a node and the central relay: an HMAC-SHA256 with the
// node's key over a canonical text of the request, or of the answer, carried in one header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The header that carries the signature, in the request and in the answer. A server that knows
// nothing of keys ignores it.
inline constexpr std::string_view kCabeceraFirma = "X-Sincronizador-Firma";

// What the request's header says: who signs, when, with which nonce, and the HMAC in hex.
struct FirmaPeticion {
    std::string nodo;
    std::int64_t tiempo = 0;  // seconds since 1970-01-01 UTC
    std::string nonce;        // 32 hexadecimal digits, new for every request
    std::string firma;        // 64 hexadecimal digits
};

// The header's value, "nodo=N, tiempo=T, nonce=X, firma=F".
std::string escribirFirma(const FirmaPeticion& firma);
// Nothing when the value lacks a member, repeats one, or a member is malformed (a time that is
// not a whole number, a nonce or an HMAC that is not hexadecimal of its length).
std::optional<FirmaPeticion> leerFirma(std::string_view valor);

// The canonical texts. The request's: a first line naming the rule and the kind, then the
// method, the path, the node, the time, the nonce and the SHA-256 of the body's bytes (in hex),
// one per line. The answer's: the same first line for answers, the status code, the request's
// nonce and the SHA-256 of the answer's body.
std::string textoCanonicoPeticion(std::string_view metodo, std::string_view ruta,
                                  const FirmaPeticion& firma, std::string_view cuerpo);
std::string textoCanonicoRespuesta(int codigo, std::string_view nonce, std::string_view cuerpo);

// Signs a request made now (`tiempo`) with a new random nonce.
FirmaPeticion firmarPeticion(std::string_view clave, std::string_view metodo, std::string_view ruta,
                             std::string_view nodo, std::int64_t tiempo, std::string_view cuerpo);
// Whether `firma.firma` is the HMAC of the request under `clave` (compared in constant time).
// The time and the nonce are the caller's to judge.
bool peticionFirmada(std::string_view clave, std::string_view metodo, std::string_view ruta,
                     const FirmaPeticion& firma, std::string_view cuerpo);

// The answer's header value, "firma=F", for an answer with this status and body to the request
// that carried `nonce`.
std::string firmarRespuesta(std::string_view clave, int codigo, std::string_view nonce,
                            std::string_view cuerpo);
// Whether `valor` (the answer's header value) signs that answer under `clave`.
bool respuestaFirmada(std::string_view clave, int codigo, std::string_view nonce,
                      std::string_view cuerpo, std::string_view valor);

// The HMAC-SHA256 of `texto` with `clave`, in lower-case hexadecimal.
std::string hmacHex(std::string_view clave, std::string_view texto);
// Whether two hexadecimal signatures are the same, compared without leaking where they differ.
bool mismaFirma(std::string_view esperada, std::string_view recibida);

// `bytes` random bytes from the operating system's cryptographic source, in hexadecimal.
std::string aleatorioHex(std::size_t bytes);
// The SHA-256 of the bytes, in lower-case hexadecimal.
std::string sha256Hex(std::string_view bytes);
