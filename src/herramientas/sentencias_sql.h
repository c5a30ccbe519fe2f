// The statements of a text that an administrator typed or piped: split at each ';' that stands
// outside a quoted text or a bracketed name, so that a line may hold several statements, and
// without the "-- comments" that SQL scripts carry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct Troceo {
    // The statements ended by ';', without it and without surrounding blanks; empty ones
    // (";;") are left out.
    std::vector<std::string> terminadas;
    // What follows the last ';', without surrounding blanks: a statement not ended yet. It
    // includes an open quote or bracket and everything after it.
    std::string resto;
};

// 'texto' and "texto" (a doubled quote stands for one), [nombre] and `nombre` hide their ';'
// and "--". Outside them, "--" starts a comment that runs to the end of its line.
Troceo trocearSentencias(std::string_view texto);
