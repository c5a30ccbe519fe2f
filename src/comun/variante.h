// The value that moves between the layers: Empty, Null, Boolean, Integer, Long, Single, Double,
// Currency, Date or String, with the conversions the system relies on (CStr, CDbl, CInt, ...).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

enum class TipoVariante {
    Empty,
    Null,
    Boolean,
    Integer,
    Long,
    Single,
    Double,
    Currency,
    Date,
    String
};

class Variante {
  public:
    Variante() = default;  // Empty
    Variante(bool v) : tipo_(TipoVariante::Boolean), numero_(v ? 1 : 0) {}
    Variante(int16_t v) : tipo_(TipoVariante::Integer), numero_(v) {}
    Variante(int32_t v) : tipo_(TipoVariante::Long), numero_(v) {}
    Variante(float v) : tipo_(TipoVariante::Single), numero_(v) {}
    Variante(double v) : tipo_(TipoVariante::Double), numero_(v) {}
    Variante(std::string v) : tipo_(TipoVariante::String), texto_(std::move(v)) {}
    Variante(const char* v) : tipo_(TipoVariante::String), texto_(v) {}

    static Variante nulo();
    // Currency keeps four decimals, rounded half to even as the runtime does.
    static Variante moneda(double v);
    // A date is a serial day number: whole days since 30/12/1899, the fraction is the time.
    static Variante fecha(double serial);

    TipoVariante tipo() const { return tipo_; }
    bool esNull() const { return tipo_ == TipoVariante::Null; }
    bool esEmpty() const { return tipo_ == TipoVariante::Empty; }
    bool esTexto() const { return tipo_ == TipoVariante::String; }
    // True for every type that holds a number, Boolean and Date included.
    bool esDeTipoNumerico() const;

    // IsNumeric and IsDate: whether the value converts to a number / a date.
    bool esNumerico() const;
    bool esFecha() const;

    // CStr: the text as the platform writes it (regional settings). Null raises error 94.
    std::string texto() const;
    // The text, with Null and Empty both read as the empty text.
    std::string textoONulo() const;
    // CDbl, CSng, CCur, CInt, CLng, CBool, CDate. They raise 13 (type mismatch) when the value
    // does not convert, 94 on Null, 6 when the whole number is out of range. Whole numbers are
    // rounded half to even.
    double aDouble() const;
    float aSimple() const;
    double aMoneda() const;
    int16_t aEntero() const;
    int32_t aLargo() const;
    bool aBooleano() const;
    double aFecha() const;

    // The number held as it is, for values whose type holds one (no conversion, no checks).
    double numero() const { return numero_; }
    // The text held as it is, for String values.
    const std::string& textoCrudo() const { return texto_; }

    // Same type and same value; used by tests and lookups, not by the system's comparisons.
    bool operator==(const Variante& otro) const;

  private:
    Variante(TipoVariante tipo, double numero) : tipo_(tipo), numero_(numero) {}

    TipoVariante tipo_ = TipoVariante::Empty;
    double numero_ = 0;
    std::string texto_;
};

const char* nombreTipo(TipoVariante tipo);
std::ostream& operator<<(std::ostream& os, const Variante& v);
