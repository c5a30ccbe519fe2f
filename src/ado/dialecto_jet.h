// Translation of Jet (Access) SQL into SQLite: TOP n, UNION parts with their own ORDER BY/TOP,
// & concatenation, the operators \ ^ Mod, #date# literals, UPDATE ... INNER JOIN ... SET, LEFT(),
// text compared without regard to case, every value written to a column converted to its type.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ado/tipos_ado.h"

struct ColumnaTabla {
    std::string nombre;
    TipoAdo tipo = adVarWChar;
    bool autonumerico = false;
    bool admiteNull = true;
};

// The columns of a table (its name matched without regard to case), or null when there is no
// such table.
using ConsultorEsquema = std::function<const std::vector<ColumnaTabla>*(std::string_view tabla)>;

enum class ClaseSentencia { Consulta, Cambio, Definicion, Otra };

// A "?" marker whose value goes straight into a column: the value is converted to the column's
// type before it is bound (1-based marker number and the column's type).
struct MarcadorDeColumna {
    int marcador;
    TipoAdo tipo;
    std::string columna;  // named when a value does not fit
};

struct SentenciaTraducida {
    std::string sql;
    ClaseSentencia clase = ClaseSentencia::Otra;
    std::vector<MarcadorDeColumna> marcadores;
};

class DialectoJet {
  public:
    // Runs in time linear in the statement's length. Raises 3075 when the text cannot be
    // translated (an unclosed text, an empty #date#, an &, \, ^ or Mod without an operand,
    // parentheses nested more than 100 deep, which SQLite's parser refuses anyway).
    static SentenciaTraducida traducir(std::string_view jet, const ConsultorEsquema& esquema);
};
