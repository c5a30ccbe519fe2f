// The JSON string encoder of the payloads sent to the server: each character is written by its
// Windows-1252 code, so the text on the wire is plain ASCII whatever it holds.
#pragma once

#include <string_view>

#include "json/cstringbuilder.h"

// Appends the encoded text (without surrounding quotes). Codes 8, 9, 10, 12, 13 as \b \t \n \f
// \r; '"' and '\' escaped with a backslash; "'" as a space; "&", "{", "}" as \u0026 \u007B
// \u007D; other codes 32 to 127 as they are; every other code as \u and four upper-case
// hexadecimal digits. A character outside the code page is written as "?".
void escaparJson(std::string_view texto, cStringBuilder& salida);
