// Small text helpers the system uses everywhere: Trim, cuts by characters (Left) on UTF-8 text,
// and the upper case of ASCII names.
#pragma once

#include <string>
#include <string_view>

// The text without the given characters at either end; by default spaces only, as Trim does.
std::string_view recortar(std::string_view texto, std::string_view blancos = " ");

// The first `n` characters (not bytes) of a UTF-8 text, as Left does.
std::string izquierda(std::string_view texto, std::size_t n);

// The text with a-z as A-Z and every other byte as it was, for names compared without regard to
// case (HTTP methods and headers, SQL keywords and types, file extensions, True and False).
// Unlike std::toupper it does not follow the C library's locale, which Qt takes from the
// environment: in a Latin-1 locale that would rewrite the bytes of UTF-8 letters.
std::string mayusculasAscii(std::string_view texto);
