// Owners of SQLite's objects: a handle closes and a statement is finalized when its owner goes,
// on every path, so that no code closes or finalizes by hand.
#pragma once

#include <sqlite3.h>

#include <memory>

struct CerrarBaseSqlite {
    // sqlite3_close_v2 rolls back an open transaction and waits for statements still alive.
    void operator()(sqlite3* base) const { sqlite3_close_v2(base); }
};

struct FinalizarSentenciaSqlite {
    void operator()(sqlite3_stmt* sentencia) const { sqlite3_finalize(sentencia); }
};

using BaseSqlite = std::unique_ptr<sqlite3, CerrarBaseSqlite>;
using SentenciaSqlite = std::unique_ptr<sqlite3_stmt, FinalizarSentenciaSqlite>;
