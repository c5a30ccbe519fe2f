// A Yes/No value between nodes: how a node writes one into a queue row, and how it reads one it
// received, whether from a node of this version or from one that wrote it as earlier ones did.
#pragma once

#include <optional>
#include <string>

#include "comun/variante.h"

// "Verdadero" or "Falso": a reader that takes anything but "FALSO" as Yes reads both right.
std::string textoSiNo(bool valor);

// A received Yes/No, without regard to case: "Verdadero", "True", "-1", "1" are Yes; "Falso",
// "False", "0" are No. Anything else (the empty text that earlier nodes send for every Yes/No,
// another text, Null) is nothing: each reader keeps what it made of it before.
std::optional<bool> leerSiNo(const Variante& valor);
