#include "apoyo/filas_de_texto.h"

std::string textoDeValor(const Variante& valor) {
    return valor.esNull() ? "NULL" : valor.textoONulo();
}

Fila filaActual(Recordset& rs, const std::vector<std::string>& columnas) {
    Fila fila;
    if (columnas.empty()) {
        for (int i = 0; i < rs.FieldCount(); ++i)
            fila.push_back(textoDeValor(rs.Fields(i).Value()));
    } else {
        for (const auto& c : columnas) fila.push_back(textoDeValor(rs.Fields(c).Value()));
    }
    return fila;
}

Filas filasDe(Recordset& rs, const std::vector<std::string>& columnas) {
    Filas filas;
    for (; !rs.Eof(); rs.MoveNext()) filas.push_back(filaActual(rs, columnas));
    return filas;
}

Filas consultarFilas(Conexion& conexion, std::string_view sql,
                     const std::vector<Variante>& parametros) {
    Recordset rs = conexion.consultar(sql, parametros);
    return filasDe(rs);
}
