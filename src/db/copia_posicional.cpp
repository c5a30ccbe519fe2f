#include "ado/tipos_ado.h"
#include "db/aplicadores.h"
#include "db/fila_cola.h"
#include "db/pasada_aplicacion.h"
#include "db/si_no.h"

namespace {

bool vacio(const Variante& v) {
    return v.esNull() || (v.esTexto() && v.textoCrudo().empty());
}

// A received field as its column takes it: a Yes/No read as nodes write it ("Verdadero",
// "Falso", ...); any other value, and a Yes/No text of another form, as it came, for the
// database to convert.
Variante recibido(Campo& columna, const Variante& valor) {
    if (columna.Type() == adBoolean)
        if (const std::optional<bool> si = leerSiNo(valor)) return Variante(*si);
    return valor;
}

// Campo(k + 1) into column k, for every column but the auto-number, when the field holds
// something. The first value stored switches the pass to continue-on-error mode.
void copiarColumnas(PasadaAplicacion& pasada, const FilaCola& fila, Recordset& destino,
                    bool activaContinuar) {
    pasada.paso([&] { destino.AddNew(); });
    for (int k = 0; k < destino.FieldCount(); ++k) {
        pasada.paso([&] {
            Campo columna = destino.Fields(k);
            const Variante& valor = fila.posicion(k + 7);
            if (columna.Attributes() == kAtributosAutonumerico || vacio(valor)) return;
            if (activaContinuar) pasada.entrarEnModoContinuar();
            columna.setValue(recibido(columna, valor));
        });
    }
    pasada.paso([&] { destino.Update(); });
}

}  // namespace

void copiaPosicional(PasadaAplicacion& pasada, const FilaCola& fila, Recordset& destino) {
    copiarColumnas(pasada, fila, destino, true);
}

void copiaRVent(PasadaAplicacion& pasada, const FilaCola& fila, Recordset& destino) {
    if (fila.funcion() == "A") copiarColumnas(pasada, fila, destino, false);
}

// Campo k into column k, from the second column to the one before the last; the first and the
// last keep their defaults.
void copiaMensaje(PasadaAplicacion& pasada, const FilaCola& fila, Recordset& destino) {
    pasada.paso([&] { destino.AddNew(); });
    for (int k = 1; k <= destino.FieldCount() - 2; ++k)
        pasada.paso([&] {
            Campo columna = destino.Fields(k);
            columna.setValue(recibido(columna, fila.posicion(k + 6)));
        });
    pasada.paso([&] { destino.Update(); });
}
