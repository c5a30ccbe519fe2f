// Result sets: a read-only snapshot of every row (from `Conexion::consultar`), or an updatable
// set over one table (from `Conexion::abrirActualizable`) that reads no row until asked.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ado/tipos_ado.h"
#include "comun/variante.h"

class Recordset;
struct EstadoConexion;

// One field of the current row, by position. Reading and writing need a current row (3021).
class Campo {
  public:
    const std::string& Name() const;
    TipoAdo Type() const;
    long Attributes() const;
    const Variante& Value() const;
    // Stores the value converted to the column's type; 3421 when it cannot be converted.
    void setValue(const Variante& valor);

  private:
    friend class Recordset;
    Campo(Recordset* rs, int indice) : rs_(rs), indice_(indice) {}
    Recordset* rs_;
    int indice_;
};

struct DescripcionCampo {
    std::string nombre;
    TipoAdo tipo = adVarWChar;
    long atributos = 0;
    bool autonumerico = false;
};

class Recordset {
  public:
    Recordset();  // an unopened set: every row access raises 3704
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    bool Abierto() const { return abierto_; }
    bool Eof() const;
    bool Bof() const;
    long RecordCount() const;
    void MoveFirst();
    void MoveNext();
    void MoveLast();

    int FieldCount() const;
    Campo Fields(int indice);
    Campo Fields(std::string_view nombre);
    // Shortcut for Fields(nombre).Value().
    const Variante& operator[](std::string_view nombre) { return Fields(nombre).Value(); }
    const std::vector<DescripcionCampo>& descripciones() const;

    // Updatable sets only: a new row that becomes current; Update writes it (or the changes made
    // to the current row) to the table.
    void AddNew();
    void Update();
    void Close();

  private:
    friend class Campo;
    friend class Conexion;
    struct Fila {
        std::vector<Variante> valores;
        long long rowid = 0;    // 0 until the row is in the table
        bool agregada = false;  // added through this set
        std::vector<bool> cambiados;
    };

    void exigirAbierto() const;
    void asegurarCarga();
    void guardarPendiente();
    int indiceDe(std::string_view nombre) const;
    Fila& filaActual();
    void escribirFila(Fila& fila);
    void insertarFila(Fila& fila);
    void modificarFila(Fila& fila);

    bool abierto_ = false;
    bool actualizable_ = false;
    bool cargado_ = true;
    std::vector<DescripcionCampo> campos_;
    std::vector<Fila> filas_;
    long posicion_ = 0;  // index into filas_; == size() is EOF, -1 is BOF
    // Updatable sets: the table and the statement that reads its rows.
    std::string tabla_;
    std::string consultaFilas_;
    std::shared_ptr<EstadoConexion> conexion_;
};
