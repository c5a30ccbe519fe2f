// Jet's arithmetic operators that SQLite lacks or computes otherwise, written as calls: a / b
// (a fraction even between whole numbers), a \ b (integer division), a ^ b (power) and a Mod b
// become jet_div(a, b), jet_idiv(a, b), jet_pow(a, b) and jet_mod(a, b).
#pragma once

#include <vector>

#include "ado/lexico_jet.h"

// Every /, \, ^ and Mod of the tokens rewritten, in one pass; the other tokens are left as
// they are.
//
// Operands bind as in Jet: ^ tighter than a sign, a sign tighter than * and /, those tighter
// than \, \ tighter than Mod, Mod tighter than + and -; each operator takes its left neighbour
// first (2 ^ 3 ^ 2 is 64). So -2 ^ 2 becomes -jet_pow(2, 2) and 1 + 7 Mod 2 * 3 becomes
// 1 + jet_mod(7, 2 * 3). The exponent of ^ may carry a sign (2 ^ -1). Inside parentheses or a
// call's arguments the operators are translated too.
//
// Raises 3075 for one of these operators without an operand on either side, or a "(" left open
// before one. Parentheses are read by recursion: the caller refuses nesting past what SQLite
// takes (DialectoJet does, at 100) before it calls this.
std::vector<Token> traducirOperadores(std::vector<Token> tokens);
