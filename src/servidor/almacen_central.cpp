#include "servidor/almacen_central.h"

#include <filesystem>

#include "ado/recordset.h"
#include "ado/transaccion.h"
#include "comun/numeros.h"

namespace {

constexpr int kCampos = 40;

// Every column is text but the numbers the relay itself reads; Acusada is 0 or 1 and
// Entregada the second at which the record was last handed out (0: never).
std::string crearTabla() {
    std::string sql =
        "CREATE TABLE IF NOT EXISTS FILAS (Id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "Remitente TEXT NOT NULL, IdRemitente LONG NOT NULL, Servicio TEXT, Tabla TEXT, "
        "Origen TEXT, Destino TEXT, Funcion TEXT";
    for (int i = 1; i <= kCampos; ++i) sql += ", Campo" + std::to_string(i) + " TEXT";
    return sql + ", Acusada LONG NOT NULL DEFAULT 0, Entregada DOUBLE NOT NULL DEFAULT 0)";
}

std::string insertarFila() {
    std::string columnas = "Remitente, IdRemitente, Servicio, Tabla, Origen, Destino, Funcion";
    std::string marcas = "?, ?, ?, ?, ?, ?, ?";
    for (int i = 1; i <= kCampos; ++i) {
        columnas += ", Campo" + std::to_string(i);
        marcas += ", ?";
    }
    return "INSERT INTO FILAS (" + columnas + ") VALUES (" + marcas + ")";
}

std::vector<Variante> valoresDe(const FilaCentral& f) {
    std::vector<Variante> v = {Variante(f.remitente), Variante(static_cast<int32_t>(f.idRemitente)),
                               Variante(f.servicio),  Variante(f.tabla),
                               Variante(f.origen),    Variante(f.destino),
                               Variante(f.funcion)};
    for (const auto& c : f.campos) v.emplace_back(c);
    return v;
}

std::string texto(Recordset& rs, const std::string& columna) {
    return rs[columna].textoONulo();
}

FilaCentral leerFila(Recordset& rs) {
    FilaCentral f;
    f.id = rs["Id"].aLargo();
    f.remitente = texto(rs, "Remitente");
    f.idRemitente = rs["IdRemitente"].aLargo();
    f.servicio = texto(rs, "Servicio");
    f.tabla = texto(rs, "Tabla");
    f.origen = texto(rs, "Origen");
    f.destino = texto(rs, "Destino");
    f.funcion = texto(rs, "Funcion");
    for (int i = 0; i < kCampos; ++i) f.campos[i] = texto(rs, "Campo" + std::to_string(i + 1));
    return f;
}

bool mismoContenido(const FilaCentral& a, const FilaCentral& b) {
    return a.servicio == b.servicio && a.tabla == b.tabla && a.origen == b.origen &&
           a.destino == b.destino && a.funcion == b.funcion && a.campos == b.campos;
}

}  // namespace

AlmacenCentral::AlmacenCentral(const std::string& ruta) {
    const std::string archivo = ruta.empty() ? ":memory:" : ruta;
    if (archivo != ":memory:" && std::filesystem::exists(archivo))
        base_.abrir(archivo);
    else
        base_.crear(archivo);
    base_.ejecutar(crearTabla());
    base_.ejecutar(
        "CREATE INDEX IF NOT EXISTS IX_FILAS_Remitente ON FILAS (Remitente, IdRemitente)");
    base_.ejecutar("CREATE INDEX IF NOT EXISTS IX_FILAS_Destino ON FILAS (Destino, Acusada, Id)");
}

void AlmacenCentral::enTransaccion(const std::function<void()>& trabajo) {
    Transaccion transaccion(base_);
    trabajo();
    transaccion.confirmar();
}

bool AlmacenCentral::guardar(const FilaCentral& fila) {
    Recordset previas = base_.consultar(
        "SELECT * FROM FILAS WHERE Remitente = ? AND IdRemitente = ?",
        {Variante(fila.remitente), Variante(static_cast<int32_t>(fila.idRemitente))});
    for (; !previas.Eof(); previas.MoveNext())
        if (mismoContenido(leerFila(previas), fila)) return false;
    static const std::string insertar = insertarFila();
    base_.ejecutar(insertar, valoresDe(fila));
    return true;
}

void AlmacenCentral::acusar(const std::string& nodo, long id) {
    base_.ejecutar("UPDATE FILAS SET Acusada = 1 WHERE Id = ? AND Destino = ?",
                   {Variante(static_cast<int32_t>(id)), Variante(nodo)});
}

std::vector<FilaCentral> AlmacenCentral::entregar(const std::string& nodo, int limite,
                                                  double entregadosAntesDe, double ahora) {
    std::vector<FilaCentral> filas;
    enTransaccion([&] {
        Recordset rs = base_.consultar("SELECT TOP " + std::to_string(limite) +
                                           " * FROM FILAS WHERE Destino = ? AND Acusada = 0 AND "
                                           "Entregada <= ? ORDER BY Id",
                                       {Variante(nodo), Variante(entregadosAntesDe)});
        for (; !rs.Eof(); rs.MoveNext()) {
            filas.push_back(leerFila(rs));
            // A record whose Tabla is not above 0 gets no receipt: it is delivered once.
            const std::optional<double> tabla = leerNumero(filas.back().tabla);
            const bool sinAcuse = !tabla || !(*tabla > 0);
            base_.ejecutar("UPDATE FILAS SET Entregada = ?, Acusada = ? WHERE Id = ?",
                           {Variante(ahora), Variante(static_cast<int32_t>(sinAcuse ? 1 : 0)),
                            Variante(static_cast<int32_t>(filas.back().id))});
        }
    });
    return filas;
}
