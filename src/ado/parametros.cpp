#include "ado/parametros.h"

#include "comun/fechas.h"
#include "comun/regional.h"

namespace {

// "nombre::valor" gives its value; "a::b::c" gives "b" (further pieces are ignored).
Variante valorConNombre(const std::string& elemento, UsoParametros uso) {
    const size_t inicio = elemento.find("::") + 2;
    std::string valor = elemento.substr(inicio, elemento.find("::", inicio) - inicio);
    if (uso == UsoParametros::Consulta) {
        if (auto f = leerFecha(valor)) valor = formatearFecha(*f, Regional::formatoFechaCorta());
    }
    return Variante(std::move(valor));
}

}  // namespace

std::vector<Variante> parametrosParaEnlazar(const std::vector<Variante>& elementos,
                                            UsoParametros uso) {
    if (uso == UsoParametros::Literal) return elementos;
    std::vector<Variante> enlazables;
    enlazables.reserve(elementos.size());
    for (const Variante& e : elementos) {
        switch (e.tipo()) {
            case TipoVariante::Null:
            case TipoVariante::Empty:
            case TipoVariante::Currency:
                break;
            case TipoVariante::String:
                if (e.textoCrudo().find("::") != std::string::npos)
                    enlazables.push_back(valorConNombre(e.textoCrudo(), uso));
                else
                    enlazables.push_back(e);
                break;
            default:
                enlazables.push_back(e);
        }
    }
    return enlazables;
}
