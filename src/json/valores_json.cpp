#include "json/valores_json.h"

#include <algorithm>
#include <cstring>

#include "comun/error_numerado.h"

namespace {

constexpr std::size_t kIndiceInicial = 16;  // slots; always a power of two
constexpr std::size_t kMiembrosIniciales = 8;

// The index is kept at most three quarters full.
bool caben(std::size_t miembros, std::size_t casillas) {
    return 4 * miembros <= 3 * casillas;
}

// Eight bytes at a time: the keys are short, and a byte-by-byte hash showed in the parser's time.
std::uint32_t hashClave(std::string_view clave) {
    constexpr std::uint64_t kMezcla = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = clave.size() * kMezcla;
    for (std::size_t i = 0; i < clave.size(); i += 8) {
        std::uint64_t palabra = 0;
        std::memcpy(&palabra, clave.data() + i, std::min<std::size_t>(8, clave.size() - i));
        h = (h ^ palabra) * kMezcla;
        h ^= h >> 29;
    }
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

ErrorNumerado objetoRequerido() {
    return ErrorNumerado(424, "Object required");
}

}  // namespace

// ---- ColeccionJson

void ColeccionJson::agregar(ValorJson valor, TramoJson tramo) {
    elementos_.push_back(std::move(valor));
    tramos_.push_back(tramo);
}

long ColeccionJson::cantidad() const {
    return static_cast<long>(elementos_.size());
}

const ValorJson& ColeccionJson::elemento(long indice) const {
    if (indice < 1 || indice > cantidad()) throw ErrorNumerado(9, "Subscript out of range");
    return elementos_[indice - 1];
}

TramoJson ColeccionJson::tramo(long indice) const {
    elemento(indice);
    return tramos_[indice - 1];
}

std::vector<ValorJson>::const_iterator ColeccionJson::begin() const {
    return elementos_.begin();
}
std::vector<ValorJson>::const_iterator ColeccionJson::end() const {
    return elementos_.end();
}

// ---- DiccionarioJson

bool DiccionarioJson::agregar(std::string&& clave, ValorJson&& valor) {
    if (!caben(miembros_.size() + 1, indice_.size())) ampliarIndice(2 * indice_.size());
    const std::uint32_t hash = hashClave(clave);
    Casilla& casilla = indice_[casillaDe(clave, hash)];
    if (casilla.miembro != 0) return false;
    if (miembros_.capacity() == 0) miembros_.reserve(kMiembrosIniciales);
    miembros_.emplace_back(std::move(clave), std::move(valor));
    casilla = {hash, static_cast<std::uint32_t>(miembros_.size())};
    return true;
}

long DiccionarioJson::cantidad() const {
    return static_cast<long>(miembros_.size());
}

void DiccionarioJson::reservar(std::size_t cantidad) {
    miembros_.reserve(cantidad);
    std::size_t casillas = std::max(indice_.size(), kIndiceInicial);
    while (!caben(cantidad, casillas)) casillas *= 2;
    if (casillas > indice_.size()) ampliarIndice(casillas);
}

const ValorJson* DiccionarioJson::buscar(std::string_view clave) const {
    if (indice_.empty()) return nullptr;
    const std::uint32_t miembro = indice_[casillaDe(clave, hashClave(clave))].miembro;
    return miembro == 0 ? nullptr : &miembros_[miembro - 1].valor;
}

const ValorJson& DiccionarioJson::miembro(std::string_view clave) const {
    const ValorJson* valor = buscar(clave);
    if (valor == nullptr) throw ErrorNumerado(5, "Missing member: " + std::string(clave));
    return *valor;
}

const std::vector<MiembroJson>& DiccionarioJson::miembros() const {
    return miembros_;
}

// The slot that holds the key, or the free slot where it would go.
std::size_t DiccionarioJson::casillaDe(std::string_view clave, std::uint32_t hash) const {
    const std::size_t mascara = indice_.size() - 1;
    for (std::size_t i = hash & mascara;; i = (i + 1) & mascara) {
        const Casilla& c = indice_[i];
        if (c.miembro == 0 || (c.hash == hash && miembros_[c.miembro - 1].clave == clave)) return i;
    }
}

void DiccionarioJson::ampliarIndice(std::size_t casillas) {
    std::vector<Casilla> anterior(std::max(casillas, kIndiceInicial));
    anterior.swap(indice_);
    const std::size_t mascara = indice_.size() - 1;
    for (const Casilla& c : anterior) {
        if (c.miembro == 0) continue;
        std::size_t i = c.hash & mascara;
        while (indice_[i].miembro != 0) i = (i + 1) & mascara;
        indice_[i] = c;
    }
}

// ---- ValorJson

ValorJson::ValorJson(Variante escalar) : valor_(std::move(escalar)) {}
ValorJson::ValorJson(Variante numero, std::string digitos)
    : valor_(std::move(numero)), digitos_(std::move(digitos)) {}
ValorJson::ValorJson(DiccionarioJson diccionario) : valor_(std::move(diccionario)) {}
ValorJson::ValorJson(ColeccionJson coleccion) : valor_(std::move(coleccion)) {}

bool ValorJson::esDiccionario() const {
    return std::holds_alternative<DiccionarioJson>(valor_);
}
bool ValorJson::esColeccion() const {
    return std::holds_alternative<ColeccionJson>(valor_);
}

const Variante& ValorJson::escalar() const {
    if (const auto* v = std::get_if<Variante>(&valor_)) return *v;
    throw errores::tiposNoCoinciden();
}

const DiccionarioJson& ValorJson::diccionario() const {
    if (const auto* d = std::get_if<DiccionarioJson>(&valor_)) return *d;
    throw objetoRequerido();
}

const ColeccionJson& ValorJson::coleccion() const {
    if (const auto* c = std::get_if<ColeccionJson>(&valor_)) return *c;
    throw objetoRequerido();
}
