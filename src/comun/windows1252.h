// Windows-1252, the single-byte code page of the wire: the code of a character, and the
// conversions between the program's UTF-8 text and the bytes sent and received.
#pragma once

#include <string>
#include <string_view>

// The byte of a character in the code page; '?' (63) for a character the code page lacks.
unsigned char codigoWindows1252(char32_t caracter);

// The character that a byte stands for. The five bytes the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters of the same number, as Windows reads
// them, so that every byte survives a round trip.
char32_t caracterWindows1252(unsigned char codigo);

// UTF-8 text to bytes, one per character; '?' for a character outside the code page and for a
// byte that is not well-formed UTF-8.
std::string aWindows1252(std::string_view utf8);

// Bytes to UTF-8 text.
std::string desdeWindows1252(std::string_view bytes);
