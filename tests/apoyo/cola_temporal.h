// A database object on a new database whose node is 000001234500002 (client 0000012345, branch
// 00002), with helpers to put rows in the queue and to read the payloads, for the queue's tests.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "apoyo/dao_temporal.h"
#include "apoyo/filas_de_texto.h"
#include "comun/nodo_central.h"
#include "json/valores_json.h"

inline const std::string kNodo = "000001234500002";
inline const std::string kServidor = kServidorCentral;

class ColaTemporal : public DaoTemporal {
  protected:
    void SetUp() override;

    // A queue row as a test writes it; by default a pending data row for the server.
    struct FilaNueva {
        int servicio = 2;
        std::optional<int> tabla = 12;
        std::string origen = kNodo;
        std::string destino = kServidor;
        std::string funcion = "A";
        bool enviado = false;
        std::string campo1 = "";
    };
    // Adds the row; returns its ID.
    long agregarFila(const FilaNueva& fila);
    // The named columns of every queue row, in ID order.
    Filas cola(const std::vector<std::string>& columnas);
};

// The array a JSON text holds; the test fails when the text does not parse cleanly.
ColeccionJson coleccionDe(std::string_view json);
// The text of one member of every object of a payload, in order.
std::vector<std::string> miembroDeCada(const std::string& carga, std::string_view miembro);
