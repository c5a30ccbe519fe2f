#include "db/recordset_a_json.h"

#include <algorithm>

#include "json/cstringbuilder.h"
#include "json/escaparjson.h"

namespace {

std::string textoSinBarras(const Variante& valor) {
    std::string texto = valor.textoONulo();
    texto.erase(std::remove(texto.begin(), texto.end(), '\\'), texto.end());
    return texto;
}

void escribirFila(Recordset& rs, cStringBuilder& salida) {
    salida.Append('{');
    for (int i = 0; i < rs.FieldCount(); ++i) {
        Campo campo = rs.Fields(i);
        if (i > 0) salida.Append(',');
        salida.Append('"');
        salida.Append(campo.Name());
        salida.Append("\":\"");
        escaparJson(textoSinBarras(campo.Value()), salida);
        salida.Append('"');
    }
    salida.Append('}');
}

}  // namespace

std::string recordsetAJson(Recordset& rs) {
    if (rs.Bof() || rs.Eof()) return "null";
    cStringBuilder salida;
    salida.Append('[');
    for (bool primera = true; !rs.Eof(); rs.MoveNext(), primera = false) {
        if (!primera) salida.Append(",\r\n");
        escribirFila(rs, salida);
    }
    salida.Append(']');
    return std::move(salida).toString();
}
