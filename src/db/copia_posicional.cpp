#include "ado/tipos_ado.h"
#include "db/dao_conexion.h"
#include "db/fila_cola.h"

namespace {
bool vacio(const Variante& v) {
    return v.esNull() || (v.esTexto() && v.textoCrudo().empty());
}
}  // namespace

// Campo(k + 1) into column k, for every column but the auto-number, when the field holds
// something. The first value stored switches the pass to continue-on-error mode.
void DAO_Conexion::copiarColumnas(const FilaCola& fila, Recordset& destino, bool activaContinuar) {
    paso([&] { destino.AddNew(); });
    for (int k = 0; k < destino.FieldCount(); ++k) {
        paso([&] {
            Campo columna = destino.Fields(k);
            const Variante& valor = fila.posicion(k + 7);
            if (columna.Attributes() == kAtributosAutonumerico || vacio(valor)) return;
            if (activaContinuar) entrarEnModoContinuar();
            columna.setValue(valor);
        });
    }
    paso([&] { destino.Update(); });
}

void DAO_Conexion::copiaPosicional(const FilaCola& fila, Recordset& destino) {
    copiarColumnas(fila, destino, true);
}

void DAO_Conexion::copiaRVent(const FilaCola& fila, Recordset& destino) {
    if (fila.funcion() == "A") copiarColumnas(fila, destino, false);
}

// Campo k into column k, from the second column to the one before the last; the first and the
// last keep their defaults.
void DAO_Conexion::copiaMensaje(const FilaCola& fila, Recordset& destino) {
    paso([&] { destino.AddNew(); });
    for (int k = 1; k <= destino.FieldCount() - 2; ++k)
        paso([&] { destino.Fields(k).setValue(fila.posicion(k + 6)); });
    paso([&] { destino.Update(); });
}
