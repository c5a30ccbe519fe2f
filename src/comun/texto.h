// Small text helpers the runtime offers and the system uses everywhere: Trim, UCase-free cuts by
// characters (Left) on UTF-8 text.
#pragma once

#include <string>
#include <string_view>

// The text without the given characters at either end; by default spaces only, as Trim does.
std::string_view recortar(std::string_view texto, std::string_view blancos = " ");

// The first `n` characters (not bytes) of a UTF-8 text, as Left does.
std::string izquierda(std::string_view texto, std::size_t n);
