#include "http/clshttp.h"

#include <algorithm>
#include <charconv>

#include "comun/texto.h"
#include "comun/utf8.h"
#include "comun/windows1252.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string reemplazar(std::string_view texto, std::string_view buscado, std::string_view nuevo) {
    std::string resultado;
    std::size_t desde = 0;
    for (std::size_t p; (p = texto.find(buscado, desde)) != std::string_view::npos;
         desde = p + buscado.size()) {
        resultado.append(texto.substr(desde, p - desde)).append(nuevo);
    }
    return resultado.append(texto.substr(desde));
}

void agregarEntrada(std::string& lista, std::string_view separador, std::string_view entrada) {
    if (!lista.empty()) lista.append(separador);
    lista.append(entrada);
}

// The text from `inicio` up to the first CR LF found from `inicio + 1` on, or to the end.
std::string valorHastaSalto(const std::string& texto, std::size_t inicio) {
    if (inicio >= texto.size()) return "";
    const std::size_t salto = texto.find(kCrLf, inicio + 1);
    return texto.substr(inicio, salto == std::string::npos ? std::string::npos : salto - inicio);
}

bool esLetraODigito(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

void clsHTTP::setMetodo(std::string_view metodo) {
    metodo_ = mayusculasAscii(metodo);
}

std::string clsHTTP::comando() const {
    return reemplazar(comando_, "%2F", "/");
}

void clsHTTP::setComando(std::string_view comando) {
    comando_ = reemplazar(comando, "/", "%2F");
    addParam("r", comando_, "POST");
}

void clsHTTP::addParam(std::string_view clave, std::string_view valor, std::string_view metodo) {
    const std::string tipo = mayusculasAscii(metodo);
    const std::string nombre(clave);
    if (tipo == "GET") {
        agregarEntrada(paramsGet_, "&", nombre + "=" + codificarURL(valor));
    } else if (tipo == "POST") {
        agregarEntrada(paramsPost_, "&", nombre + "=" + std::string(valor));
    } else if (tipo == "HEADER") {
        agregarEntrada(cabeceras_, kCrLf, nombre + ": " + std::string(valor));
    }
}

void clsHTTP::limpiarParams() {
    cabeceras_.clear();
    paramsGet_.clear();
    paramsPost_.clear();
}

std::string clsHTTP::generarPeticion() const {
    std::string cabeceras = cabeceras_;
    agregarEntrada(cabeceras, kCrLf, "Host: " + host_);
    std::string cuerpo;
    if (metodo_ == "POST") {
        cuerpo = paramsPost_;
        agregarEntrada(cabeceras, kCrLf, "Content-Type: application/x-www-form-urlencoded");
        agregarEntrada(cabeceras, kCrLf,
                       "Content-Length: " + std::to_string(contarCaracteres(cuerpo)));
    }
    const std::string consulta = paramsGet_.empty() ? "" : "?" + paramsGet_;
    std::string peticion;
    peticion.reserve(cabeceras.size() + cuerpo.size() + uri_.size() + consulta.size() + 64);
    peticion.append(metodo_).append(" ").append(uri_).append(consulta).append(" HTTP/1.0");
    peticion.append(kCrLf).append(cabeceras).append(kCrLf).append(kCrLf);
    return peticion.append(cuerpo).append(kCrLf);
}

void clsHTTP::convertirRespuesta(std::string_view respuesta) {
    const std::size_t finEstado = respuesta.find(kCrLf);
    const std::size_t lineaVacia = respuesta.find("\r\n\r\n");
    if (finEstado == std::string_view::npos || lineaVacia == std::string_view::npos) {
        mResCod.clear();
        mResHead.clear();
        mResBody.clear();
        return;
    }
    mResCod = respuesta.substr(0, finEstado);
    // With no header lines the blank line starts at the status line's own CR LF.
    const std::size_t inicioCabeceras = std::min(finEstado + 2, lineaVacia);
    mResHead = respuesta.substr(inicioCabeceras, lineaVacia - inicioCabeceras);
    mResBody = respuesta.substr(lineaVacia + 4);
}

std::int16_t clsHTTP::getResponseCode() const {
    const std::size_t primero = mResCod.find(' ');
    if (primero == std::string::npos) return 0;
    const std::size_t segundo = mResCod.find(' ', primero + 1);
    if (segundo == std::string::npos) return 0;
    const char* inicio = mResCod.data() + primero + 1;
    const char* fin = mResCod.data() + segundo;
    std::int16_t codigo = 0;
    const auto [resto, error] = std::from_chars(inicio, fin, codigo);
    const bool soloDigitos = inicio != fin && *inicio != '-';
    return error == std::errc() && resto == fin && soloDigitos ? codigo : 0;
}

std::string clsHTTP::getBodyData(std::string_view clave) const {
    const std::int16_t codigo = getResponseCode();
    if (codigo != 200) return "Error HTTP: " + std::to_string(codigo);
    const std::size_t p = mResBody.find(clave);
    if (p == std::string::npos) return "";
    return valorHastaSalto(mResBody, p + clave.size() + 1);
}

std::string clsHTTP::getHeaderData(std::string_view clave) const {
    const std::size_t p = mResHead.find(clave);
    if (p == std::string::npos) return "";
    return valorHastaSalto(mResHead, p + clave.size() + 2);
}

std::string clsHTTP::codificarURL(std::string_view texto) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string codificado;
    for (std::size_t pos = 0; pos < texto.size();) {
        const std::size_t inicio = pos;
        const unsigned char codigo = codigoWindows1252(leerCaracterUtf8(texto, pos));
        if (pos == inicio + 1 && esLetraODigito(texto[inicio])) {
            codificado += texto[inicio];
        } else {
            codificado.append({'%', kHex[codigo >> 4], kHex[codigo & 0x0F]});
        }
    }
    return codificado;
}
