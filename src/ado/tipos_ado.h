// ADO type numbers and field attribute words, and how a column's declared type in the schema
// maps to them (COUNTER is the auto-number, TEXT is adVarWChar, YESNO is adBoolean, ...).
#pragma once

#include <string_view>

enum TipoAdo : int {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adNumeric = 131,
    adVarChar = 200,
    adVarWChar = 202,
    adLongVarWChar = 203,
};

// Attribute word of the auto-number column; no other column reports it.
inline constexpr long kAtributosAutonumerico = 49;

// The ADO type of a column declared with this type name (case-insensitive, size ignored).
// Unknown names read as text.
TipoAdo tipoDeDeclaracion(std::string_view declarado);

// The attribute word of a column that is not the auto-number.
long atributosDeColumna(TipoAdo tipo, bool admiteNull);

bool esTipoNumericoAdo(TipoAdo tipo);
