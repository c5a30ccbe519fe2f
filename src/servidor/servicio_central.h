// What the central relay answers: "servicio/getData" hands a node the records held for it,
// "servicio/setData" stores a node's rows once each, takes its receipts, and confirms them.
#pragma once

#include <string>
#include <string_view>

#include "comun/nodo_central.h"
#include "servidor/almacen_central.h"
#include "servidor/peticion_http.h"

struct AjustesServicio {
    int lote = 50;                   // records per getData answer
    double reentregaSegundos = 300;  // a record handed out and not acknowledged waits this long
};

struct RespuestaServicio {
    std::string http;     // the whole answer, as bytes for the wire (Windows-1252)
    std::string resumen;  // one line for the relay's log
};

class ServicioCentral {
  public:
    ServicioCentral(AlmacenCentral& almacen, AjustesServicio ajustes);

    // The answer to a complete or invalid request. A failing store answers 500 and keeps
    // nothing of the request.
    RespuestaServicio responder(const LectorPeticion& peticion);

  private:
    RespuestaServicio atender(const FormularioServicio& formulario);
    RespuestaServicio getData(const std::string& nodo);
    RespuestaServicio setData(const std::string& nodo, const std::string& dato);

    AlmacenCentral& almacen_;
    AjustesServicio ajustes_;
};

// An HTTP/1.0 answer: status line, headers and the body, in Windows-1252.
std::string respuestaHttp(int codigo, std::string_view cuerpo);
