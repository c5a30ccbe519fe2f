// Feeds arbitrary bytes, read as the wire's Windows-1252, to the response splitter: it must never
// crash, split a response back into exactly what it received, and see code 200 only in a
// response that has its blank line.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "comun/windows1252.h"
#include "http/clshttp.h"

namespace {

void exigir(bool condicion) {
    if (!condicion) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
    const std::string respuesta =
        desdeWindows1252(std::string(reinterpret_cast<const char*>(datos), largo));
    clsHTTP http;
    http.convertirRespuesta(respuesta);
    const std::int16_t codigo = http.getResponseCode();
    const std::string valor = http.getBodyData("dato");
    http.getHeaderData("Content-Type");

    if (respuesta.find("\r\n\r\n") == std::string::npos) {
        exigir(codigo == 0 && http.mResCod.empty() && http.mResHead.empty() &&
               http.mResBody.empty());
        return 0;
    }
    const std::string separador = http.mResHead.empty() ? "" : "\r\n" + http.mResHead;
    exigir(http.mResCod + separador + "\r\n\r\n" + http.mResBody == respuesta);
    exigir(codigo == 200 || valor == "Error HTTP: " + std::to_string(codigo));
    return 0;
}
