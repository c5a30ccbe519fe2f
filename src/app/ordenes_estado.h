// The commands that look at how a branch stands or act on what it set aside, without running the
// cycle: `--estado`, `--reintentar` and `--descartar`. They may run while the node runs on the
// same folder. Each returns the program's exit status.
#pragma once

#include "db/preparacion_sucursal.h"

// Prints the text (or the JSON object) of how the branch stands: 0 nothing set aside, the last
// step did not fail and an exchange with the server succeeded last, less than `retrasoMaximo`
// minutes ago; 1 otherwise; 2 without configuration or database, or with a database that lacks
// what the node needs (said on standard error). The oldest outbound row is noted as seen now
// when no node saw it waiting yet.
int correrEstado(bool json, long retrasoMaximo);
// Puts an entry set aside back (`id` 0: every one); 1 with a message for an unknown entry.
int correrReintentar(long id);
// Ends an entry for good; 1 with a message for an unknown entry.
int correrDescartar(long id);
// Writes the settings given and says what the branch still lacks: 0 ready, 2 the node would
// still refuse the database, 1 an error.
int correrPreparar(const DatosSucursal& datos);
