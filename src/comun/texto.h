// Small text helpers the system uses everywhere: Trim, cuts by characters (Left) on UTF-8 text,
// the upper case of ASCII names, short lists for console lines, and received text made safe to
// print.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text without the given characters at either end; by default spaces only, as Trim does.
std::string_view recortar(std::string_view texto, std::string_view blancos = " ");

// The first `n` characters (not bytes) of a UTF-8 text, as Left does.
std::string izquierda(std::string_view texto, std::size_t n);

// The text with a-z as A-Z and every other byte as it was, for names compared without regard to
// case (HTTP methods and headers, SQL keywords and types, file extensions, True and False).
// Unlike std::toupper it does not follow the C library's locale, which Qt takes from the
// environment: in a Latin-1 locale that would rewrite the bytes of UTF-8 letters.
std::string mayusculasAscii(std::string_view texto);
// One character of such a name: a-z as A-Z, any other byte as it is.
constexpr char mayusculaAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The items of a console line that names what it is about without growing with it: the first
// `maximo` are kept, the others only counted.
class ListaAbreviada {
  public:
    explicit ListaAbreviada(std::size_t maximo = 10) : maximo_(maximo) {}
    void agregar(std::string elemento);
    // How many were added.
    std::size_t cantidad() const { return cantidad_; }
    // The items kept, joined by ", ", then ", ..." when there were more.
    std::string texto() const;

  private:
    std::vector<std::string> elementos_;
    std::size_t cantidad_ = 0;
    std::size_t maximo_;
};

// A time that has passed, in two units, enough to see it advance: "12 s", "3 min 5 s",
// "2 h 5 min", "1 día 4 h".
std::string transcurrido(long segundos);

// The text with every control character but CR, LF and tab written out as \xHH (ESC is \x1B),
// and those of UTF-8's C1 range as \u0080 .. \u009F: bytes that came from the network never act
// on a terminal (a title, a cursor move, a cleared screen).
std::string controlesVisibles(std::string_view texto);
