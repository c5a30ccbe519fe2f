// The node's own health as it tells the central relay: one header of each signed request with its
// rows to send and to apply, its entries set aside and its last error, signed for that request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The header that carries the health. A server that knows nothing of it ignores it.
inline constexpr std::string_view kCabeceraSalud = "X-Sincronizador-Salud";

// The last error the node recorded.
struct ErrorReportado {
    long numero = 0;
    std::int64_t tiempo = 0;  // seconds since 1970-01-01 UTC
    std::string paso;         // getData, setData or aplicacion
    std::string texto;        // its description, UTF-8, cut to kLargoTextoError bytes

    bool operator==(const ErrorReportado&) const = default;
};

struct SaludReportada {
    long porEnviar = 0;
    long porAplicar = 0;
    long apartadas = 0;
    std::optional<ErrorReportado> error;

    bool operator==(const SaludReportada&) const = default;
};

// The error's description travels cut to this many bytes (at a character's boundary).
inline constexpr std::size_t kLargoTextoError = 200;

// The header's value, "enviar=N, aplicar=N, apartadas=N[, error=N, errorEn=T, paso=P,
// texto=X], firma=F": the text percent-encoded (UTF-8 bytes), F the HMAC-SHA256 under `clave`
// of the first line "SINCRONIZADOR-HMAC-SHA256 salud", the request's nonce, and the value
// before ", firma=", one per line. Bound to the nonce, it cannot be moved to another request.
std::string escribirSalud(const SaludReportada& salud, std::string_view clave,
                          std::string_view nonce);
// The health a header's value tells, when it is signed under `clave` for the request with
// `nonce` and well formed; members it does not know are left alone. An error text that is not
// UTF-8 has its stray bytes as U+FFFD.
std::optional<SaludReportada> leerSalud(std::string_view valor, std::string_view clave,
                                        std::string_view nonce);
