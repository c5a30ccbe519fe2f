#include "ado/conexion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>

#include "ado/errores_ado.h"
#include "ado/estado_conexion.h"
#include "ado/funciones_jet.h"
#include "ado/lexico_jet.h"
#include "ado/parametros.h"

namespace {

// After the log has been copied into the database, its file is cut back to this size: a large
// answer does not keep its space on the disk for good.
constexpr const char* kLimiteDiario = "PRAGMA journal_size_limit=1048576";

// WAL so that the point-of-sale application can read and write the same file meanwhile;
// synchronous=FULL so that a committed row survives a power cut.
void configurar(EstadoConexion& e) {
    sqlite3_busy_timeout(e.db.get(), Conexion::kEsperaOcupadoMs);
    registrarFuncionesJet(e.db.get());
    e.ejecutarDirecto("PRAGMA journal_mode=WAL");
    e.ejecutarDirecto("PRAGMA synchronous=FULL");
    e.ejecutarDirecto(kLimiteDiario);
}

// A database holds the point of sale's passwords and its customers' data: its file is made for its
// owner and its group (the point of sale's), 0660 whatever the umask, and SQLite gives the log
// files beside it the same. False when it was there already.
bool crearArchivoPrivado(const std::string& ruta) {
    constexpr mode_t kPermisos = 0660;
    const int fd =
        open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kPermisos);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        throw errores_ado::deSqlite(nullptr, SQLITE_CANTOPEN, ruta);
    }
    fchmod(fd, kPermisos);
    close(fd);
    return true;
}

bool enMemoria(const std::string& ruta) {
    return ruta == ":memory:" || ruta.starts_with("file:");
}

struct Actualizable {
    std::string tabla;
    std::string consulta;  // reads the rows, with the rowid first
};

// A table named alone, or SELECT * FROM tabla [AS alias] [WHERE ...] [ORDER BY ...].
Actualizable analizarActualizable(std::string_view texto) {
    std::vector<Token> t = tokenizarJet(texto);
    while (!t.empty() && t.back().es(";")) t.pop_back();
    if (t.size() == 1 && t[0].clase == ClaseToken::Palabra)
        return {nombreSinDelimitar(t[0].texto),
                "SELECT _rowid_ AS jet_fila_, * FROM " + t[0].texto};
    if (t.size() < 4 || !t[0].es("SELECT") || !t[1].es("*") || !t[2].es("FROM") ||
        t[3].clase != ClaseToken::Palabra)
        throw errores_ado::noActualizable();
    std::string referencia = t[3].texto;
    if (t.size() > 5 && t[4].es("AS")) referencia = t[5].texto;
    for (size_t k = 4; k < t.size(); ++k)
        if (t[k].es("JOIN") || t[k].es(",")) throw errores_ado::noActualizable();
    std::vector<Token> resto(t.begin() + 2, t.end());
    return {nombreSinDelimitar(t[3].texto), "SELECT " + referencia + "._rowid_ AS jet_fila_, " +
                                                referencia + ".* " + escribirTokens(resto)};
}

// A file that cannot be opened for a reason of its disk is said as what it is (a read-only or a
// full disk), not as a file that cannot be found or a disk error: SQLite's own code for these
// (it opens the log files beside the database) does not tell them apart.
ErrorNumerado errorDeApertura(const ErrorNumerado& error, const std::string& ruta) {
    if (error.numero() == errores_ado::kSoloLectura || error.numero() == errores_ado::kDiscoLleno)
        return error;
    const std::string carpeta = std::filesystem::absolute(ruta).parent_path().string();
    struct statvfs disco {};
    if (statvfs(carpeta.c_str(), &disco) != 0) return error;
    if (disco.f_flag & ST_RDONLY)
        return ErrorNumerado(errores_ado::kSoloLectura,
                             "Cannot update. Database or object is read-only. (" + ruta +
                                 " is on a read-only file system)");
    if (disco.f_bavail == 0)
        return ErrorNumerado(errores_ado::kDiscoLleno,
                             "Not enough space on disk. (" + carpeta + ")");
    return error;
}

}  // namespace

Conexion::Conexion() : estado_(std::make_shared<EstadoConexion>()) {}
Conexion::~Conexion() {
    cerrar();
}

void Conexion::abrir(const std::string& ruta) {
    cerrar();  // the previous file is let go even when the new one cannot be opened
    std::error_code ec;
    if (!ruta.empty() && std::filesystem::is_directory(ruta, ec))
        throw ErrorNumerado(errores_ado::kArchivoInexistente,
                            "'" + ruta + "' es una carpeta, no el archivo de la base de datos");
    if (ruta.empty() || !std::filesystem::is_regular_file(ruta, ec))
        throw errores_ado::deSqlite(nullptr, SQLITE_CANTOPEN, ruta);
    abrirArchivo(ruta, SQLITE_OPEN_READWRITE);
}

void Conexion::crear(const std::string& ruta) {
    std::error_code ec;
    if (ruta.empty() || std::filesystem::exists(ruta, ec) ||
        (!enMemoria(ruta) && !crearArchivoPrivado(ruta)))
        throw ErrorNumerado(errores_ado::kYaExiste, "Database already exists: '" + ruta + "'.");
    abrirArchivo(ruta, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Conexion::abrirArchivo(const std::string& ruta, int modo) {
    cerrar();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(ruta.c_str(), &db, modo, nullptr);
    estado_->db.reset(db);  // a handle comes even when opening fails, and must be closed
    estado_->ruta = ruta;
    try {
        if (rc != SQLITE_OK) throw errores_ado::deSqlite(db, rc, ruta);
        configurar(*estado_);
    } catch (const ErrorNumerado& e) {
        cerrar();
        throw errorDeApertura(e, ruta);
    } catch (...) {
        cerrar();
        throw;
    }
}

void Conexion::fijarEsperaOcupado(int milisegundos) {
    estado_->exigirAbierta();
    sqlite3_busy_timeout(estado_->db.get(), milisegundos);
}

bool Conexion::abierta() const {
    return estado_->db != nullptr;
}

void Conexion::cerrar() {
    // Result sets still open keep the shared state; they find it closed from now on.
    estado_->cerrar();
}

const std::string& Conexion::ruta() const {
    return estado_->ruta;
}

long Conexion::ejecutar(std::string_view sql, const std::vector<Variante>& parametros,
                        UsoParametros uso) {
    EstadoConexion& e = *estado_;
    e.exigirAbierta();
    const SentenciaPreparada& p = e.preparar(sql);
    e.enlazarTodos(p, parametrosParaEnlazar(parametros, uso));
    e.ejecutarHastaElFin(p.sentencia.get(), sql);
    const ClaseSentencia clase = p.clase;
    const long cambios = clase == ClaseSentencia::Cambio ? sqlite3_changes(e.db.get()) : 0;
    if (clase == ClaseSentencia::Definicion) e.olvidarEsquema();
    return cambios;
}

Recordset Conexion::consultar(std::string_view sql, const std::vector<Variante>& parametros,
                              UsoParametros uso) {
    EstadoConexion& e = *estado_;
    e.exigirAbierta();
    const SentenciaPreparada& p = e.preparar(sql);
    e.enlazarTodos(p, parametrosParaEnlazar(parametros, uso));
    Recordset rs;
    rs.campos_ = e.describir(p.sentencia.get(), 0);
    for (auto& valores : e.leerFilas(p.sentencia.get(), rs.campos_, 0, nullptr, sql))
        rs.filas_.push_back({std::move(valores), 0, false, {}});
    rs.abierto_ = true;
    return rs;
}

Recordset Conexion::abrirActualizable(std::string_view sqlOTabla) {
    EstadoConexion& e = *estado_;
    e.exigirAbierta();
    Actualizable a = analizarActualizable(sqlOTabla);
    const std::vector<ColumnaTabla>* columnas = e.columnas(a.tabla);
    if (!columnas)
        throw ErrorNumerado(
            errores_ado::kTablaInexistente,
            "The Microsoft Jet database engine cannot find the input table or query '" + a.tabla +
                "'. Make sure it exists and that its name is spelled correctly.");
    Recordset rs;
    for (const auto& c : *columnas) rs.campos_.push_back(descripcionDeColumna(c));
    rs.abierto_ = true;
    rs.actualizable_ = true;
    rs.cargado_ = false;
    rs.tabla_ = a.tabla;
    rs.consultaFilas_ = a.consulta;
    rs.conexion_ = estado_;
    return rs;
}

bool Conexion::enTransaccion() const {
    return estado_->enTransaccion();
}

bool Conexion::truncarDiario() {
    estado_->exigirAbierta();
    int enDiario = -1, copiadas = -1;
    const int rc = sqlite3_wal_checkpoint_v2(estado_->db.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                             &enDiario, &copiadas);
    return rc == SQLITE_OK && enDiario == copiadas;
}

std::uintmax_t Conexion::espacioLibre() const {
    std::error_code ec;
    const auto espacio =
        std::filesystem::space(std::filesystem::absolute(estado_->ruta, ec).parent_path(), ec);
    return ec ? UINTMAX_MAX : espacio.available;
}

std::uintmax_t Conexion::tamanoDiario() const {
    std::error_code ec;
    const std::uintmax_t tamano = std::filesystem::file_size(estado_->ruta + "-wal", ec);
    return ec ? 0 : tamano;
}

long long Conexion::ultimoRowid() const {
    estado_->exigirAbierta();
    return sqlite3_last_insert_rowid(estado_->db.get());
}
