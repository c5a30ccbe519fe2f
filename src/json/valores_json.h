// The values the JSON parser builds: objects as dictionaries (keys exact and case-sensitive, in
// the order they came), arrays as collections counted from 1, and scalars as Variante values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "comun/variante.h"

class ValorJson;
struct MiembroJson;

// Where a value was in the text it was read from: bytes [inicio, fin).
struct TramoJson {
    std::size_t inicio = 0;
    std::size_t fin = 0;
};

// An array: its values in order; the first is number 1. Each keeps where it was in the text it
// was read from, so that a record can be kept exactly as it came.
class ColeccionJson {
  public:
    void agregar(ValorJson valor, TramoJson tramo = {});
    long cantidad() const;
    // Error 9 "Subscript out of range" outside 1 .. cantidad().
    const ValorJson& elemento(long indice) const;
    // Where element `indice` was in the parsed text (an empty stretch for one added otherwise).
    TramoJson tramo(long indice) const;

    std::vector<ValorJson>::const_iterator begin() const;
    std::vector<ValorJson>::const_iterator end() const;

  private:
    std::vector<ValorJson> elementos_;
    std::vector<TramoJson> tramos_;
};

// An object: its members in the order they were added; one member per key.
class DiccionarioJson {
  public:
    // Adds the member, taking the key and the value; false when the key is already there, and
    // then both are left as they were.
    bool agregar(std::string&& clave, ValorJson&& valor);
    long cantidad() const;
    // Makes room for this many members, so that adding them moves nothing.
    void reservar(std::size_t cantidad);
    // The member's value, or nullptr when there is no member of that name.
    const ValorJson* buscar(std::string_view clave) const;
    // The member's value; error 5 "Missing member: " + key when there is none.
    const ValorJson& miembro(std::string_view clave) const;
    const std::vector<MiembroJson>& miembros() const;

  private:
    // A slot of the index over the keys (open addressing): the key's hash and the member's
    // position + 1, or 0 when the slot is free.
    struct Casilla {
        std::uint32_t hash = 0;
        std::uint32_t miembro = 0;
    };

    std::size_t casillaDe(std::string_view clave, std::uint32_t hash) const;
    void ampliarIndice(std::size_t casillas);

    std::vector<MiembroJson> miembros_;
    std::vector<Casilla> indice_;
};

class ValorJson {
  public:
    ValorJson() = default;  // the Empty value
    ValorJson(Variante escalar);
    // A number read from text, with the digits it was written with.
    ValorJson(Variante numero, std::string digitos);
    ValorJson(DiccionarioJson diccionario);
    ValorJson(ColeccionJson coleccion);

    bool esDiccionario() const;
    bool esColeccion() const;
    // Text, number, Boolean, Null or Empty; error 13 "Type mismatch" for an object or array.
    const Variante& escalar() const;
    // A number as it was written ("12345678901234567"), every digit kept, which the Double it is
    // read as may not hold; the empty text for any other value.
    const std::string& digitos() const { return digitos_; }
    // Error 424 "Object required" when the value is not of that kind.
    const DiccionarioJson& diccionario() const;
    const ColeccionJson& coleccion() const;

  private:
    std::variant<Variante, DiccionarioJson, ColeccionJson> valor_;
    std::string digitos_;
};

struct MiembroJson {
    MiembroJson(std::string&& c, ValorJson&& v) : clave(std::move(c)), valor(std::move(v)) {}

    std::string clave;
    ValorJson valor;
};
