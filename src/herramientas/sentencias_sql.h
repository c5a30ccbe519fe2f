// The statements of a text an administrator typed or piped: split at each ';' outside quotes and
// brackets, so that a line may hold several, and without the "--" comments of SQL scripts.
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
