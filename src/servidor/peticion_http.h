// One HTTP request of the exchange, read as its bytes arrive: the request line and headers are
// split by clsHTTP, the body is taken by its Content-Length, and the form fields are read from
// it as the node writes them (not URL-decoded).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class EstadoPeticion { Incompleta, Completa, Invalida };

class LectorPeticion {
  public:
    // A request larger than this (headers and body) is refused.
    static constexpr std::size_t kLimiteBytes = 64u * 1024 * 1024;
    static constexpr std::size_t kLimiteCabeceras = 64u * 1024;

    // Adds the bytes that arrived; once Completa or Invalida, further bytes change nothing.
    EstadoPeticion agregar(std::string_view bytes);
    EstadoPeticion estado() const { return estado_; }

    // Complete requests: the method and path of the request line, and the body.
    const std::string& metodo() const { return metodo_; }
    const std::string& ruta() const { return ruta_; }
    const std::string& cuerpo() const { return cuerpo_; }
    // Invalid requests: the status code to answer (400, 411 or 413) and why.
    int codigoError() const { return codigoError_; }
    const std::string& motivo() const { return motivo_; }

  private:
    EstadoPeticion leerCabeceras(std::size_t lineaVacia);
    EstadoPeticion invalida(int codigo, std::string motivo);

    std::string recibido_;
    std::size_t inicioCuerpo_ = 0;  // 0 until the blank line has been seen
    std::size_t largoCuerpo_ = 0;
    EstadoPeticion estado_ = EstadoPeticion::Incompleta;
    std::string metodo_;
    std::string ruta_;
    std::string cuerpo_;
    int codigoError_ = 0;
    std::string motivo_;
};

// The fields of a form body "r=...&idSyA=...&dato=...". "dato" is the last field and runs to
// the end of the body whatever it holds.
struct FormularioServicio {
    std::string r;
    std::string idSyA;
    std::string dato;
};

FormularioServicio leerFormulario(std::string_view cuerpo);
