// Text as Jet compares it: without regard to letter case, for ASCII and for the Latin letters
// (ñ/Ñ, á/Á, ü/Ü...), in UTF-8. Used by the JET collation, UCASE and LIKE.
#pragma once

#include <string>
#include <string_view>

// UCASE: the text with every Latin letter in upper case.
std::string mayusculasJet(std::string_view texto);

// <0, 0 or >0 as a is before, equal to or after b once letter case is set aside.
int compararJet(std::string_view a, std::string_view b);

// LIKE: % stands for any run of characters, _ for one; letter case is set aside.
bool pareceJet(std::string_view texto, std::string_view patron);
