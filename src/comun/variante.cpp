#include "comun/variante.h"

#include <cmath>
#include <ostream>

#include "comun/error_numerado.h"
#include "comun/fechas.h"
#include "comun/numeros.h"
#include "comun/texto.h"

namespace {

double enRango(double valor, double minimo, double maximo) {
    double r = redondearPar(valor);
    if (r < minimo || r > maximo) throw errores::desbordamiento();
    return r;
}

}  // namespace

Variante Variante::nulo() {
    return Variante(TipoVariante::Null, 0);
}
Variante Variante::moneda(double v) {
    return Variante(TipoVariante::Currency, redondearPar(v * 10000.0) / 10000.0);
}
Variante Variante::fecha(double serial) {
    return Variante(TipoVariante::Date, serial);
}

bool Variante::esDeTipoNumerico() const {
    return tipo_ != TipoVariante::Empty && tipo_ != TipoVariante::Null &&
           tipo_ != TipoVariante::String;
}

bool Variante::esNumerico() const {
    switch (tipo_) {
        case TipoVariante::Null:
            return false;
        case TipoVariante::Date:
            return false;
        case TipoVariante::String:
            return leerNumero(texto_).has_value();
        default:
            return true;
    }
}

bool Variante::esFecha() const {
    if (tipo_ == TipoVariante::Date) return true;
    return tipo_ == TipoVariante::String && leerFecha(texto_).has_value();
}

std::string Variante::texto() const {
    switch (tipo_) {
        case TipoVariante::Empty:
            return "";
        case TipoVariante::Null:
            throw errores::usoInvalidoDeNull();
        case TipoVariante::Boolean:
            return numero_ != 0 ? "True" : "False";
        case TipoVariante::Integer:
        case TipoVariante::Long:
            return std::to_string(static_cast<long long>(numero_));
        case TipoVariante::Single:
            return escribirNumero(numero_, 7);
        case TipoVariante::Double:
        case TipoVariante::Currency:
            return escribirNumero(numero_, 15);
        case TipoVariante::Date:
            return textoDeFecha(numero_);
        case TipoVariante::String:
            return texto_;
    }
    return "";
}

std::string Variante::textoONulo() const {
    return esNull() ? std::string() : texto();
}

double Variante::aDouble() const {
    switch (tipo_) {
        case TipoVariante::Empty:
            return 0;
        case TipoVariante::Null:
            throw errores::usoInvalidoDeNull();
        case TipoVariante::Boolean:
            return numero_ != 0 ? -1 : 0;
        case TipoVariante::String: {
            auto n = leerNumero(texto_);
            if (!n) throw errores::tiposNoCoinciden();
            return *n;
        }
        default:
            return numero_;
    }
}

float Variante::aSimple() const {
    return static_cast<float>(aDouble());
}
double Variante::aMoneda() const {
    return redondearPar(aDouble() * 10000.0) / 10000.0;
}
int16_t Variante::aEntero() const {
    return static_cast<int16_t>(enRango(aDouble(), -32768, 32767));
}
int32_t Variante::aLargo() const {
    return static_cast<int32_t>(enRango(aDouble(), -2147483648.0, 2147483647.0));
}

bool Variante::aBooleano() const {
    if (tipo_ == TipoVariante::String) {
        const std::string palabra = mayusculasAscii(recortar(texto_, " \t"));
        if (palabra == "TRUE") return true;
        if (palabra == "FALSE") return false;
    }
    return aDouble() != 0;
}

double Variante::aFecha() const {
    if (tipo_ != TipoVariante::String) return aDouble();
    if (auto f = leerFecha(texto_)) return *f;
    if (auto n = leerNumero(texto_)) return *n;
    throw errores::tiposNoCoinciden();
}

bool Variante::operator==(const Variante& otro) const {
    return tipo_ == otro.tipo_ && numero_ == otro.numero_ && texto_ == otro.texto_;
}

const char* nombreTipo(TipoVariante tipo) {
    static const char* const nombres[] = {"Empty",  "Null",   "Boolean",  "Integer", "Long",
                                          "Single", "Double", "Currency", "Date",    "String"};
    return nombres[static_cast<int>(tipo)];
}

std::ostream& operator<<(std::ostream& os, const Variante& v) {
    os << nombreTipo(v.tipo());
    if (!v.esNull() && !v.esEmpty()) os << "(" << v.texto() << ")";
    return os;
}
