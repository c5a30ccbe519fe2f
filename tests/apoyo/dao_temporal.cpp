#include "apoyo/dao_temporal.h"

#include "apoyo/filas_de_texto.h"

void DaoTemporal::SetUp() {
    BaseTemporal::SetUp();
    dao.setDataFile(rutaBase());
    dao.conectar();
}

void DaoTemporal::TearDown() {
    dao.desconectar();
    BaseTemporal::TearDown();
}

void DaoTemporal::fijarAjuste(const std::string& nombre, const std::string& valor) {
    base.ejecutar("INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES (?, ?)",
                  {Variante(nombre), Variante(valor)});
}

std::vector<std::string> DaoTemporal::columna(const std::string& sql, const std::string& campo) {
    Recordset rs = base.consultar(sql);
    std::vector<std::string> valores;
    for (const Fila& fila : filasDe(rs, {campo})) valores.push_back(fila.front());
    return valores;
}
