// UTF-8, the program's text form: reading one character at a time, writing a code point, and
// counting characters, so that positions and lengths given to people are in characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr char32_t kCaracterReemplazo = 0xFFFD;

// Reads the character that starts at `pos` and moves `pos` past it. A byte that does not start a
// well-formed sequence (stray continuation, overlong form, surrogate, cut-off sequence) counts as
// one character of its own, read as U+FFFD.
char32_t leerCaracterUtf8(std::string_view texto, std::size_t& pos);

// Appends the UTF-8 form of a code point; surrogates and values past U+10FFFF append U+FFFD.
void agregarUtf8(std::string& destino, char32_t caracter);

// Number of characters, as leerCaracterUtf8 counts them.
std::size_t contarCaracteres(std::string_view texto);

// Byte position reached by stepping `cantidad` characters forward from `desde` (at most the end).
std::size_t avanzarCaracteres(std::string_view texto, std::size_t desde, std::size_t cantidad);
