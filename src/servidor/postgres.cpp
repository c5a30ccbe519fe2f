#include "servidor/postgres.h"

#include <charconv>

namespace {

std::string mensajeDe(PGconn* conexion) {
    std::string mensaje = PQerrorMessage(conexion);
    while (!mensaje.empty() && (mensaje.back() == '\n' || mensaje.back() == ' '))
        mensaje.pop_back();
    return mensaje;
}

}  // namespace

long ResultadoPg::afectadas() const {
    const char* texto = PQcmdTuples(resultado_.get());
    long n = 0;
    std::from_chars(texto, texto + std::char_traits<char>::length(texto), n);
    return n;
}

ConexionPg::ConexionPg(const std::string& conexion)
    : conexion_(PQconnectdb(conexion.c_str()), PQfinish) {
    if (!conexion_) throw ErrorPostgres("libpq no pudo reservar la conexion", "");
    if (PQstatus(conexion_.get()) != CONNECTION_OK)
        throw ErrorPostgres("No se pudo conectar con PostgreSQL: " + mensajeDe(conexion_.get()),
                            "");
    // The server's notices ("already exists, skipping") are no news for the relay's log.
    PQsetNoticeProcessor(
        conexion_.get(), [](void*, const char*) {}, nullptr);
}

void ConexionPg::revisarConexion() {
    if (PQstatus(conexion_.get()) == CONNECTION_OK || enTransaccion_) return;
    PQreset(conexion_.get());
    preparadas_.clear();
    if (PQstatus(conexion_.get()) != CONNECTION_OK)
        throw ErrorPostgres("Se perdio la conexion con PostgreSQL: " + mensajeDe(conexion_.get()),
                            "");
}

ResultadoPg ConexionPg::revisar(PGresult* crudo) {
    ResultadoPg resultado(crudo);
    const ExecStatusType estado = crudo ? PQresultStatus(crudo) : PGRES_FATAL_ERROR;
    if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK) return resultado;
    const char* sqlstate = crudo ? PQresultErrorField(crudo, PG_DIAG_SQLSTATE) : nullptr;
    throw ErrorPostgres("PostgreSQL: " + mensajeDe(conexion_.get()), sqlstate ? sqlstate : "");
}

ResultadoPg ConexionPg::ejecutar(const std::string& sql,
                                 const std::vector<std::string>& parametros) {
    revisarConexion();
    auto preparada = preparadas_.find(sql);
    if (preparada == preparadas_.end()) {
        const std::string nombre = "s" + std::to_string(preparadas_.size() + 1);
        revisar(PQprepare(conexion_.get(), nombre.c_str(), sql.c_str(), 0, nullptr));
        preparada = preparadas_.emplace(sql, nombre).first;
    }
    std::vector<const char*> valores;
    valores.reserve(parametros.size());
    for (const std::string& p : parametros) valores.push_back(p.c_str());
    return revisar(PQexecPrepared(conexion_.get(), preparada->second.c_str(),
                                  static_cast<int>(valores.size()), valores.data(), nullptr,
                                  nullptr, 0));
}

void ConexionPg::ejecutarTexto(const std::string& sql) {
    revisarConexion();
    revisar(PQexec(conexion_.get(), sql.c_str()));
}

TransaccionPg::TransaccionPg(ConexionPg& conexion) : conexion_(conexion) {
    conexion_.ejecutarTexto("BEGIN");
    conexion_.enTransaccion_ = true;
}

TransaccionPg::~TransaccionPg() {
    if (!abierta_) return;
    conexion_.enTransaccion_ = false;
    // A dropped connection has nothing left to roll back: the server did it.
    PQclear(PQexec(conexion_.conexion_.get(), "ROLLBACK"));
}

void TransaccionPg::confirmar() {
    abierta_ = false;
    conexion_.enTransaccion_ = false;
    conexion_.ejecutarTexto("COMMIT");
}

std::string textoPg(double valor) {
    char texto[32];
    const auto [fin, e] = std::to_chars(texto, texto + sizeof texto, valor);
    return std::string(texto, fin);
}

std::string textoPg(long valor) {
    return std::to_string(valor);
}

long enteroPg(std::string_view texto) {
    long n = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), n);
    return n;
}

double decimalPg(std::string_view texto) {
    double n = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), n);
    return n;
}
