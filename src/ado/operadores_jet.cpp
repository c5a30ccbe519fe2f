#include "ado/operadores_jet.h"

#include <algorithm>

#include "ado/errores_ado.h"

namespace {

using Tokens = std::vector<Token>;

bool esPotencia(const Token& t) {
    return esSimbolo(t, "^");
}
bool esDivisionEntera(const Token& t) {
    return esSimbolo(t, "\\");
}
bool esModulo(const Token& t) {
    return t.clase == ClaseToken::Palabra && t.es("MOD");
}
bool esCociente(const Token& t) {
    return esSimbolo(t, "/");
}
bool esProducto(const Token& t) {
    return esSimbolo(t, "*") || esCociente(t);
}
bool esOperadorJet(const Token& t) {
    return esPotencia(t) || esDivisionEntera(t) || esModulo(t) || esCociente(t);
}

// The call each operator of a level becomes; nullptr for SQLite's own operators (+, -, *).
using Llamada = const char* (*)(const Token&);
const char* sinLlamada(const Token&) {
    return nullptr;
}
const char* llamadaDeProducto(const Token& t) {
    return esCociente(t) ? "jet_div" : nullptr;
}

// A reader of the expressions of the statement, from the loosest operators to the tightest, one
// method a level. It only reads: where a /, \, ^ or Mod joins two operands it notes the call to
// write around them, and the tokens are written once at the end.
class Operadores {
  public:
    explicit Operadores(Tokens t)
        : t_(std::move(t)), aperturas_(t_.size()), cierres_(t_.size(), 0) {}

    Tokens traducir() {
        while (k_ < t_.size()) {
            secuencia();
            if (k_ < t_.size()) ++k_;  // a ")" without its "(": SQLite reports it
        }
        return escribir();
    }

  private:
    using Lector = bool (Operadores::*)();

    // The tokens up to the ")" that ends the enclosing parentheses, or to the end: each
    // expression among them read, every other token (words of the clauses, commas,
    // comparisons, &) passed over.
    void secuencia() {
        while (k_ < t_.size() && !esSimbolo(t_[k_], ")")) {
            if (esOperadorJet(t_[k_]))
                throw errores_ado::sintaxis(t_[k_].texto + " without a left operand");
            const size_t antes = k_;
            if (empiezaOperando(k_)) suma();
            if (k_ == antes) ++k_;
        }
    }

    bool empiezaOperando(size_t k) const {
        return k < t_.size() &&
               (esSigno(t_[k]) || esLiteral(t_[k]) || esNombre(t_[k]) || esSimbolo(t_[k], "("));
    }

    // Each level reads one operand at k_ with the operators of its level between its parts,
    // left to right, and says whether it found one. `llamada` gives the call an operator of the
    // level becomes; without one the operator is SQLite's own and stays, and an operand
    // missing after it is left for SQLite to report.
    bool nivel(Lector siguiente, bool (*esOperador)(const Token&), Llamada llamada) {
        const size_t inicio = k_;
        if (!(this->*siguiente)()) return false;
        while (k_ < t_.size() && esOperador(t_[k_])) {
            const size_t operador = k_;
            const char* funcion = llamada(t_[operador]);
            if (!funcion && !empiezaOperando(k_ + 1)) break;
            ++k_;
            if ((this->*siguiente)()) {
                if (funcion) anotarLlamada(inicio, operador, funcion);
            } else if (funcion) {
                throw errores_ado::sintaxis(t_[operador].texto + " without a right operand");
            } else {
                break;
            }
        }
        return true;
    }

    bool suma() { return nivel(&Operadores::modulo, esSigno, sinLlamada); }
    bool modulo() {
        return nivel(&Operadores::divisionEntera, esModulo, [](const Token&) { return "jet_mod"; });
    }
    bool divisionEntera() {
        return nivel(&Operadores::producto, esDivisionEntera,
                     [](const Token&) { return "jet_idiv"; });
    }
    bool producto() { return nivel(&Operadores::unario, esProducto, llamadaDeProducto); }
    // A sign binds looser than ^: -2 ^ 2 is -(2 ^ 2).
    bool unario() {
        saltarSignos();
        return nivel(&Operadores::exponente, esPotencia, [](const Token&) { return "jet_pow"; });
    }
    // An exponent may carry its own sign: 2 ^ -1.
    bool exponente() {
        saltarSignos();
        return valor();
    }

    void saltarSignos() {
        while (k_ < t_.size() && esSigno(t_[k_])) ++k_;
    }

    // A literal, a name (a.b), a call f(...) or (...): what is inside parentheses is read as a
    // sequence of its own.
    bool valor() {
        if (k_ >= t_.size()) return false;
        if (esLiteral(t_[k_])) {
            ++k_;
            return true;
        }
        if (esNombre(t_[k_])) {
            ++k_;
            while (k_ + 1 < t_.size() && esSimbolo(t_[k_], ".") &&
                   t_[k_ + 1].clase == ClaseToken::Palabra)
                k_ += 2;
            if (k_ < t_.size() && esSimbolo(t_[k_], "(")) parentesis();
            return true;
        }
        if (!esSimbolo(t_[k_], "(")) return false;
        parentesis();
        return true;
    }

    void parentesis() {
        ++k_;
        secuencia();
        if (k_ >= t_.size()) throw errores_ado::sintaxis("missing )");
        ++k_;
    }

    // The operator at `operador` joins the operands from `inicio` to k_: a call opens before
    // the first, the operator becomes the comma between them, and the call closes after the
    // second. Calls are noted innermost first, as the reading ends them.
    void anotarLlamada(size_t inicio, size_t operador, const char* funcion) {
        aperturas_[inicio].push_back(funcion);
        t_[operador] = Token{ClaseToken::Simbolo, ","};
        ++cierres_[k_ - 1];
    }

    Tokens escribir() {
        Tokens salida;
        salida.reserve(t_.size());
        for (size_t k = 0; k < t_.size(); ++k) {
            for (auto f = aperturas_[k].rbegin(); f != aperturas_[k].rend(); ++f) {
                salida.push_back({ClaseToken::Palabra, *f});
                salida.push_back({ClaseToken::Simbolo, "("});
            }
            salida.push_back(std::move(t_[k]));
            for (int c = 0; c < cierres_[k]; ++c) salida.push_back({ClaseToken::Simbolo, ")"});
        }
        return salida;
    }

    Tokens t_;
    size_t k_ = 0;                                     // the token being read
    std::vector<std::vector<const char*>> aperturas_;  // calls that open before each token
    std::vector<int> cierres_;                         // calls that close after each token
};

}  // namespace

std::vector<Token> traducirOperadores(std::vector<Token> tokens) {
    if (std::none_of(tokens.begin(), tokens.end(), esOperadorJet)) return tokens;
    return Operadores(std::move(tokens)).traducir();
}
