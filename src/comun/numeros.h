// Numbers as the runtime reads and writes them: the lenient IsNumeric reading, the text form of
// a Double (15 significant digits) and the rounding half to even of whole-number conversions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reads a number as IsNumeric accepts it: blanks around, a leading or trailing sign, parentheses
// for negatives, thousands separators, a currency sign, an exponent, &H (hex) and &O (octal).
std::optional<double> leerNumero(std::string_view texto);

// The text of a number with at most `digitos` significant digits (15 for Double, 7 for Single),
// the regional decimal separator, and the exponent form E+nn / E-nn outside the plain range.
std::string escribirNumero(double valor, int digitos = 15);

// Rounds to a whole number, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
double redondearPar(double valor);
