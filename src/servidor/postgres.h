// Small RAII guards over libpq for the relay's PostgreSQL store: a connection that prepares each
// statement once, a result that clears itself, and a transaction rolled back unless confirmed.
#pragma once

#include <libpq-fe.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A failure of the server or of the connection: libpq's message, and the SQLSTATE code when the
// server gave one ("40P01" a deadlock, "23505" a unique violation...).
class ErrorPostgres : public std::runtime_error {
  public:
    ErrorPostgres(const std::string& mensaje, std::string estado)
        : std::runtime_error(mensaje), estado_(std::move(estado)) {}
    const std::string& estado() const { return estado_; }

  private:
    std::string estado_;
};

// The rows of one statement, read as text (the statements' parameters and results are text).
class ResultadoPg {
  public:
    explicit ResultadoPg(PGresult* resultado) : resultado_(resultado, PQclear) {}

    int filas() const { return PQntuples(resultado_.get()); }
    // The value at `fila`, `columna` (0-based); the empty text for Null.
    std::string_view valor(int fila, int columna) const {
        return {PQgetvalue(resultado_.get(), fila, columna),
                static_cast<std::size_t>(PQgetlength(resultado_.get(), fila, columna))};
    }
    bool nulo(int fila, int columna) const {
        return PQgetisnull(resultado_.get(), fila, columna) != 0;
    }
    // The rows an INSERT, UPDATE or DELETE touched.
    long afectadas() const;

  private:
    std::unique_ptr<PGresult, decltype(&PQclear)> resultado_;
};

class ConexionPg {
  public:
    // Connects with a libpq connection string or URL; raises ErrorPostgres when it cannot.
    explicit ConexionPg(const std::string& conexion);

    // Runs `sql` with `parametros` for $1, $2 ... (as text), prepared on this connection the
    // first time it is run. Raises ErrorPostgres with the server's message. A connection the
    // server dropped is made again before the next statement outside a transaction.
    ResultadoPg ejecutar(const std::string& sql, const std::vector<std::string>& parametros = {});
    // Runs one or more statements without parameters nor preparing them (BEGIN, COMMIT, DDL).
    void ejecutarTexto(const std::string& sql);

    bool enTransaccion() const { return enTransaccion_; }

  private:
    friend class TransaccionPg;

    void revisarConexion();
    ResultadoPg revisar(PGresult* resultado);

    std::unique_ptr<PGconn, decltype(&PQfinish)> conexion_;
    std::map<std::string, std::string> preparadas_;  // statement text -> its prepared name
    bool enTransaccion_ = false;
};

// BEGIN now; COMMIT with confirmar(); ROLLBACK when it goes unconfirmed (never raising).
class TransaccionPg {
  public:
    explicit TransaccionPg(ConexionPg& conexion);
    ~TransaccionPg();
    TransaccionPg(const TransaccionPg&) = delete;
    TransaccionPg& operator=(const TransaccionPg&) = delete;

    void confirmar();

  private:
    ConexionPg& conexion_;
    bool abierta_ = true;
};

// The text form of a number, exact for a double (shortest form that reads back the same).
std::string textoPg(double valor);
std::string textoPg(long valor);
// A number as a result gives it (0 for Null or anything else).
long enteroPg(std::string_view texto);
double decimalPg(std::string_view texto);
