// Queue rows addressed to the node under test, written straight into COMUNICACIONES, for the
// tests of the apply pass and its appliers.
#pragma once

#include <string>
#include <vector>

#include "apoyo/dao_temporal.h"

class ColaEntrante : public DaoTemporal {
  protected:
    static constexpr const char* kNodo = "000001234500001";

    // Sets this node's identity (client 0000012345, branch 00001).
    void SetUp() override;

    // One queue row with the given ID; `campos` are Campo1, Campo2, ... in order.
    void encolar(long id, int servicio, int tabla, const std::string& funcion,
                 const std::vector<Variante>& campos, const std::string& destino = kNodo);
    // Funcion of the queue row with that ID, or "borrada" when the row is gone.
    std::string funcionDe(long id);
};
