#include "http/salud.h"

#include <charconv>
#include <map>

#include "comun/texto.h"
#include "comun/utf8.h"
#include "http/firma.h"
#include "http/porciento.h"

namespace {

constexpr std::string_view kRegla = "SINCRONIZADOR-HMAC-SHA256 salud";
constexpr std::string_view kMiembroFirma = ", firma=";

std::string firmaDe(std::string_view clave, std::string_view nonce, std::string_view miembros) {
    std::string texto(kRegla);
    texto.append("\n").append(nonce).append("\n").append(miembros);
    return hmacHex(clave, texto);
}

// The bytes of a percent-encoded text as UTF-8 (stray bytes as U+FFFD); nothing when a %
// is not followed by two hexadecimal digits.
std::optional<std::string> decodificar(std::string_view texto) {
    const std::optional<std::string> bytes = decodificarPorciento(texto);
    if (!bytes) return std::nullopt;
    std::string utf8;
    for (std::size_t pos = 0; pos < bytes->size();)
        agregarUtf8(utf8, leerCaracterUtf8(*bytes, pos));
    return utf8;
}

template <typename T>
bool leerEntero(std::string_view texto, T& valor) {
    const auto [fin, e] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return !texto.empty() && e == std::errc() && fin == texto.data() + texto.size() && valor >= 0;
}

// The description cut to its bytes at a character's boundary.
std::string cortar(const std::string& texto) {
    if (texto.size() <= kLargoTextoError) return texto;
    std::size_t fin = 0;
    for (std::size_t pos = 0; pos < texto.size();) {
        const std::size_t siguiente = avanzarCaracteres(texto, pos, 1);
        if (siguiente > kLargoTextoError) break;
        fin = pos = siguiente;
    }
    return texto.substr(0, fin);
}

// The error members, when there are: all of them well formed, or the header is refused.
bool leerError(const std::map<std::string_view, std::string_view>& m,
               std::optional<ErrorReportado>& error) {
    const auto numero = m.find("error");
    if (numero == m.end()) return true;
    ErrorReportado e;
    const auto en = m.find("errorEn"), paso = m.find("paso"), texto = m.find("texto");
    if (!leerEntero(numero->second, e.numero) || en == m.end() ||
        !leerEntero(en->second, e.tiempo) || paso == m.end() || texto == m.end())
        return false;
    if (paso->second != "getData" && paso->second != "setData" && paso->second != "aplicacion")
        return false;
    e.paso = paso->second;
    const std::optional<std::string> descripcion = decodificar(texto->second);
    if (!descripcion) return false;
    e.texto = cortar(*descripcion);
    error = std::move(e);
    return true;
}

}  // namespace

std::string escribirSalud(const SaludReportada& s, std::string_view clave, std::string_view nonce) {
    std::string miembros = "enviar=" + std::to_string(s.porEnviar) +
                           ", aplicar=" + std::to_string(s.porAplicar) +
                           ", apartadas=" + std::to_string(s.apartadas);
    if (s.error)
        miembros += ", error=" + std::to_string(s.error->numero) +
                    ", errorEn=" + std::to_string(s.error->tiempo) + ", paso=" + s.error->paso +
                    ", texto=" + codificarPorciento(cortar(s.error->texto));
    return miembros + std::string(kMiembroFirma) + firmaDe(clave, nonce, miembros);
}

std::optional<SaludReportada> leerSalud(std::string_view valor, std::string_view clave,
                                        std::string_view nonce) {
    valor = recortar(valor, " \t");
    const std::size_t corte = valor.rfind(kMiembroFirma);
    if (corte == std::string_view::npos) return std::nullopt;
    const std::string_view miembros = valor.substr(0, corte);
    if (!mismaFirma(firmaDe(clave, nonce, miembros), valor.substr(corte + kMiembroFirma.size())))
        return std::nullopt;
    std::map<std::string_view, std::string_view> m;
    for (std::string_view resto = miembros; !resto.empty();) {
        const std::size_t coma = resto.find(',');
        const std::string_view miembro = recortar(resto.substr(0, coma));
        resto = coma == std::string_view::npos ? std::string_view() : resto.substr(coma + 1);
        const std::size_t igual = miembro.find('=');
        if (igual == std::string_view::npos ||
            !m.emplace(miembro.substr(0, igual), miembro.substr(igual + 1)).second)
            return std::nullopt;
    }
    SaludReportada s;
    const auto enviar = m.find("enviar"), aplicar = m.find("aplicar"),
               apartadas = m.find("apartadas");
    if (enviar == m.end() || aplicar == m.end() || apartadas == m.end() ||
        !leerEntero(enviar->second, s.porEnviar) || !leerEntero(aplicar->second, s.porAplicar) ||
        !leerEntero(apartadas->second, s.apartadas))
        return std::nullopt;
    if (!leerError(m, s.error)) return std::nullopt;
    return s;
}
