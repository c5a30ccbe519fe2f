// How the branch stands, as the window's status line and the tray's notice tell it: the counts
// read after each step, or why they could not be, and the time since the last exchange.
#pragma once

#include <optional>
#include <string>

#include "db/dao_conexion.h"
#include "db/estado_sincronizacion.h"
#include "db/situacion.h"

// The received rows waiting to be applied and the entries set aside, counted before and after
// a pass (while it runs only the pass sets entries aside), without reading the rows waiting to be
// sent: a drain counts them at every pass.
struct CuentaDeEntrada {
    long porAplicar = 0;
    long apartadas = 0;
};
// Counts them now (raises the database's error).
CuentaDeEntrada contarEntrada(DAO_Conexion& dao);
// What an apply pass did, as a console line in the words of the status line: "Aplicadas: 12 ·
// Apartadas en esta pasada: 1 · Por aplicar: 3", or "Nada por aplicar".
std::string lineaDePasada(const CuentaDeEntrada& antes, const CuentaDeEntrada& despues);

class ResumenNodo {
  public:
    // Reads how the branch stands now, the skipped steps only `conOmitidos` (the list of
    // entries shows them; the line and the notice do not). A database error is never raised:
    // it is kept, and the line tells it until a reading succeeds again.
    void leer(DAO_Conexion& dao, bool conOmitidos = true);
    // What the last reading found; empty when it failed, or before the first one.
    const std::optional<SituacionNodo>& situacion() const { return situacion_; }
    // What kept the last reading from succeeding (the error's line); empty when it succeeded.
    const std::string& error() const { return error_; }

    // The status line at `ahora` (a date serial): the counts, or the error, and the time since
    // the later of the last successful getData and setData in `estado`.
    std::string linea(const EstadoSincronizacion& estado, double ahora) const;
    // The tray's notice: how many entries are set aside ("2 entradas apartadas"), or nothing
    // when none is. A failed reading leaves it as the last reading that succeeded told it.
    std::string aviso() const;

  private:
    std::optional<SituacionNodo> situacion_;
    std::string error_;
    long apartadas_ = 0;
};
