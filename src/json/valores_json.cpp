#include "json/valores_json.h"

#include "comun/error_numerado.h"

namespace {

constexpr std::size_t kIndiceInicial = 16;  // slots; always a power of two

std::uint32_t hashClave(std::string_view clave) {
    std::uint32_t h = 2166136261u;  // FNV-1a: keys are short, this is enough and cheap
    for (const char c : clave) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

ErrorNumerado objetoRequerido() { return ErrorNumerado(424, "Object required"); }

}  // namespace

// ---- ColeccionJson

void ColeccionJson::agregar(ValorJson valor) { elementos_.push_back(std::move(valor)); }

long ColeccionJson::cantidad() const { return static_cast<long>(elementos_.size()); }

const ValorJson& ColeccionJson::elemento(long indice) const {
    if (indice < 1 || indice > cantidad()) throw ErrorNumerado(9, "Subscript out of range");
    return elementos_[indice - 1];
}

std::vector<ValorJson>::const_iterator ColeccionJson::begin() const { return elementos_.begin(); }
std::vector<ValorJson>::const_iterator ColeccionJson::end() const { return elementos_.end(); }

// ---- DiccionarioJson

bool DiccionarioJson::agregar(std::string clave, ValorJson valor) {
    if (2 * (miembros_.size() + 1) > indice_.size()) ampliarIndice();
    const std::size_t casilla = casillaDe(clave);
    if (indice_[casilla] != 0) return false;
    miembros_.push_back({std::move(clave), std::move(valor)});
    indice_[casilla] = static_cast<std::uint32_t>(miembros_.size());
    return true;
}

long DiccionarioJson::cantidad() const { return static_cast<long>(miembros_.size()); }

const ValorJson* DiccionarioJson::buscar(std::string_view clave) const {
    if (indice_.empty()) return nullptr;
    const std::uint32_t ocupante = indice_[casillaDe(clave)];
    return ocupante == 0 ? nullptr : &miembros_[ocupante - 1].valor;
}

const ValorJson& DiccionarioJson::miembro(std::string_view clave) const {
    const ValorJson* valor = buscar(clave);
    if (valor == nullptr) throw ErrorNumerado(5, "Missing member: " + std::string(clave));
    return *valor;
}

const std::vector<MiembroJson>& DiccionarioJson::miembros() const { return miembros_; }

// The slot that holds the key, or the free slot where it would go.
std::size_t DiccionarioJson::casillaDe(std::string_view clave) const {
    const std::size_t mascara = indice_.size() - 1;
    std::size_t casilla = hashClave(clave) & mascara;
    while (indice_[casilla] != 0 && miembros_[indice_[casilla] - 1].clave != clave) {
        casilla = (casilla + 1) & mascara;
    }
    return casilla;
}

void DiccionarioJson::ampliarIndice() {
    indice_.assign(indice_.empty() ? kIndiceInicial : 2 * indice_.size(), 0);
    for (std::size_t i = 0; i < miembros_.size(); ++i) {
        indice_[casillaDe(miembros_[i].clave)] = static_cast<std::uint32_t>(i + 1);
    }
}

// ---- ValorJson

ValorJson::ValorJson(Variante escalar) : valor_(std::move(escalar)) {}
ValorJson::ValorJson(DiccionarioJson diccionario) : valor_(std::move(diccionario)) {}
ValorJson::ValorJson(ColeccionJson coleccion) : valor_(std::move(coleccion)) {}

bool ValorJson::esDiccionario() const { return std::holds_alternative<DiccionarioJson>(valor_); }
bool ValorJson::esColeccion() const { return std::holds_alternative<ColeccionJson>(valor_); }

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
