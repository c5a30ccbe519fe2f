#include "ado/recordset.h"

#include <algorithm>
#include <unordered_set>

#include "ado/conversion.h"
#include "ado/errores_ado.h"
#include "ado/estado_conexion.h"
#include "ado/texto_jet.h"

// ---- Campo -------------------------------------------------------------------------------

const std::string& Campo::Name() const {
    return rs_->campos_[static_cast<size_t>(indice_)].nombre;
}
TipoAdo Campo::Type() const {
    return rs_->campos_[static_cast<size_t>(indice_)].tipo;
}
long Campo::Attributes() const {
    return rs_->campos_[static_cast<size_t>(indice_)].atributos;
}

const Variante& Campo::Value() const {
    return rs_->filaActual().valores[static_cast<size_t>(indice_)];
}

void Campo::setValue(const Variante& valor) {
    if (!rs_->actualizable_) throw errores_ado::noActualizable();
    Recordset::Fila& fila = rs_->filaActual();
    const size_t i = static_cast<size_t>(indice_);
    try {
        fila.valores[i] = convertirParaColumna(valor, Type());
    } catch (const ErrorNumerado& e) {
        if (e.numero() != errores_ado::kTipoIncorrecto) throw;
        throw errores_ado::tipoIncorrecto(Name(), valor);
    }
    fila.cambiados[i] = true;
}

// ---- Recordset ---------------------------------------------------------------------------

Recordset::Recordset() = default;
Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

void Recordset::exigirAbierto() const {
    if (!abierto_) throw errores_ado::objetoCerrado();
}

// An updatable set reads its rows the first time they are needed; rows it added itself stay
// after them, as a client cursor keeps new rows at its end.
void Recordset::asegurarCarga() {
    exigirAbierto();
    if (cargado_) return;
    conexion_->exigirAbierta();
    sqlite3_stmt* s = conexion_->preparar(consultaFilas_).sentencia.get();
    std::vector<long long> rowids;
    auto valores = conexion_->leerFilas(s, campos_, 1, &rowids, consultaFilas_);
    std::unordered_set<long long> propias;
    for (const Fila& f : filas_) propias.insert(f.rowid);
    std::vector<Fila> todas;
    for (size_t i = 0; i < valores.size(); ++i)
        if (!propias.count(rowids[i]))
            todas.push_back({std::move(valores[i]), rowids[i], false, {}});
    const long leidas = static_cast<long>(todas.size());
    for (Fila& f : filas_) todas.push_back(std::move(f));
    filas_ = std::move(todas);
    if (leidas < static_cast<long>(filas_.size())) posicion_ += leidas;
    cargado_ = true;
}

Recordset::Fila& Recordset::filaActual() {
    exigirAbierto();
    const bool enFila = posicion_ >= 0 && posicion_ < static_cast<long>(filas_.size());
    if (!enFila || !cargado_) {
        if (!enFila) asegurarCarga();
        if (posicion_ < 0 || posicion_ >= static_cast<long>(filas_.size()))
            throw errores_ado::sinFilaActual();
    }
    Fila& fila = filas_[static_cast<size_t>(posicion_)];
    if (fila.cambiados.empty()) fila.cambiados.assign(campos_.size(), false);
    return fila;
}

bool Recordset::Eof() const {
    const_cast<Recordset*>(this)->asegurarCarga();
    return posicion_ >= static_cast<long>(filas_.size());
}

bool Recordset::Bof() const {
    const_cast<Recordset*>(this)->asegurarCarga();
    return filas_.empty() || posicion_ < 0;
}

long Recordset::RecordCount() const {
    const_cast<Recordset*>(this)->asegurarCarga();
    return static_cast<long>(filas_.size());
}

void Recordset::MoveFirst() {
    guardarPendiente();
    asegurarCarga();
    posicion_ = 0;
}

void Recordset::MoveNext() {
    guardarPendiente();
    asegurarCarga();
    if (posicion_ >= static_cast<long>(filas_.size())) throw errores_ado::sinFilaActual();
    ++posicion_;
}

void Recordset::MoveLast() {
    guardarPendiente();
    const bool agregadas =
        std::any_of(filas_.begin(), filas_.end(), [](const Fila& f) { return f.agregada; });
    if (!agregadas) asegurarCarga();  // the last row is the last one added, when there is one
    if (filas_.empty()) throw errores_ado::sinFilaActual();
    posicion_ = static_cast<long>(filas_.size()) - 1;
}

int Recordset::FieldCount() const {
    exigirAbierto();
    return static_cast<int>(campos_.size());
}

Campo Recordset::Fields(int indice) {
    exigirAbierto();
    if (indice < 0 || indice >= static_cast<int>(campos_.size()))
        throw errores_ado::elementoInexistente(std::to_string(indice));
    return Campo(this, indice);
}

Campo Recordset::Fields(std::string_view nombre) {
    exigirAbierto();
    return Campo(this, indiceDe(nombre));
}

int Recordset::indiceDe(std::string_view nombre) const {
    for (size_t i = 0; i < campos_.size(); ++i)
        if (compararJet(campos_[i].nombre, nombre) == 0) return static_cast<int>(i);
    throw errores_ado::elementoInexistente(nombre);
}

const std::vector<DescripcionCampo>& Recordset::descripciones() const {
    exigirAbierto();
    return campos_;
}

void Recordset::AddNew() {
    exigirAbierto();
    if (!actualizable_) throw errores_ado::noActualizable();
    guardarPendiente();
    Fila nueva;
    nueva.valores.assign(campos_.size(), Variante::nulo());
    nueva.agregada = true;
    nueva.cambiados.assign(campos_.size(), false);
    filas_.push_back(std::move(nueva));
    posicion_ = static_cast<long>(filas_.size()) - 1;
}

void Recordset::Update() {
    exigirAbierto();
    if (!actualizable_) throw errores_ado::noActualizable();
    escribirFila(filaActual());
}

void Recordset::Close() {
    exigirAbierto();
    abierto_ = false;
    filas_.clear();
    campos_.clear();
    conexion_.reset();
}

// Moving off a row, or adding another, saves the row being edited, as ADO does.
void Recordset::guardarPendiente() {
    exigirAbierto();
    if (!actualizable_ || posicion_ < 0 || posicion_ >= static_cast<long>(filas_.size())) return;
    escribirFila(filas_[static_cast<size_t>(posicion_)]);
}

void Recordset::escribirFila(Fila& fila) {
    conexion_->exigirAbierta();
    if (fila.agregada && fila.rowid == 0)
        insertarFila(fila);
    else if (std::find(fila.cambiados.begin(), fila.cambiados.end(), true) != fila.cambiados.end())
        modificarFila(fila);
}

namespace {
std::string comillas(const std::string& nombre) {
    return "\"" + nombre + "\"";
}
}  // namespace

void Recordset::insertarFila(Fila& fila) {
    std::string columnas, marcadores;
    std::vector<Variante> valores;
    for (size_t i = 0; i < campos_.size(); ++i) {
        if (!fila.cambiados[i]) continue;
        columnas += (columnas.empty() ? "" : ", ") + comillas(campos_[i].nombre);
        marcadores += marcadores.empty() ? "?" : ", ?";
        valores.push_back(fila.valores[i]);
    }
    const std::string sql = columnas.empty() ? "INSERT INTO " + comillas(tabla_) + " DEFAULT VALUES"
                                             : "INSERT INTO " + comillas(tabla_) + " (" + columnas +
                                                   ") VALUES (" + marcadores + ")";
    sqlite3_stmt* s = conexion_->prepararNativa(sql);
    conexion_->enlazarTodos(s, valores);
    conexion_->ejecutarHastaElFin(s, tabla_);
    fila.rowid = sqlite3_last_insert_rowid(conexion_->db.get());

    // Read the row back: the auto-number and the defaults are the table's.
    sqlite3_stmt* leer =
        conexion_->prepararNativa("SELECT * FROM " + comillas(tabla_) + " WHERE _rowid_ = ?");
    conexion_->enlazarTodos(leer, {Variante(static_cast<double>(fila.rowid))});
    auto leidas = conexion_->leerFilas(leer, campos_, 0, nullptr, tabla_);
    if (!leidas.empty()) fila.valores = std::move(leidas.front());
    fila.cambiados.assign(campos_.size(), false);
}

void Recordset::modificarFila(Fila& fila) {
    std::string asignaciones;
    std::vector<Variante> valores;
    for (size_t i = 0; i < campos_.size(); ++i) {
        if (!fila.cambiados[i]) continue;
        asignaciones += (asignaciones.empty() ? "" : ", ") + comillas(campos_[i].nombre) + " = ?";
        valores.push_back(fila.valores[i]);
    }
    valores.push_back(Variante(static_cast<double>(fila.rowid)));
    sqlite3_stmt* s = conexion_->prepararNativa("UPDATE " + comillas(tabla_) + " SET " +
                                                asignaciones + " WHERE _rowid_ = ?");
    conexion_->enlazarTodos(s, valores);
    conexion_->ejecutarHastaElFin(s, tabla_);
    fila.cambiados.assign(campos_.size(), false);
}
