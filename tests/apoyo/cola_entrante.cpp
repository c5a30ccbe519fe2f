#include "apoyo/cola_entrante.h"

void ColaEntrante::SetUp() {
    DaoTemporal::SetUp();
    fijarAjuste("CLAVE", "0000012345");
    fijarAjuste("Codigo Sucursales y Agencias", "00001");
}

void ColaEntrante::encolar(long id, int servicio, int tabla, const std::string& funcion,
                           const std::vector<Variante>& campos, const std::string& destino) {
    std::string columnas = "ID, Servicio, Tabla, Origen, Destino, Funcion, Enviado";
    std::string marcadores = "?, ?, ?, ?, ?, ?, ?";
    std::vector<Variante> valores{Variante(static_cast<int32_t>(id)),
                                  Variante(servicio),
                                  Variante(tabla),
                                  Variante("000001234500002"),
                                  Variante(destino),
                                  Variante(funcion),
                                  Variante(true)};
    for (size_t k = 0; k < campos.size(); ++k) {
        columnas += ", Campo" + std::to_string(k + 1);
        // A Null would bind nothing: it is written as a literal instead.
        marcadores += campos[k].esNull() ? ", NULL" : ", ?";
        if (!campos[k].esNull()) valores.push_back(campos[k]);
    }
    base.ejecutar("INSERT INTO COMUNICACIONES (" + columnas + ") VALUES (" + marcadores + ")",
                  valores, UsoParametros::Literal);
}

std::string ColaEntrante::funcionDe(long id) {
    auto f =
        columna("SELECT Funcion FROM COMUNICACIONES WHERE ID = " + std::to_string(id), "Funcion");
    return f.empty() ? "borrada" : f.front();
}
