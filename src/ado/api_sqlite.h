// The SQLite API as the functions of the layer call it: linked directly in our programs (built
// with SQLITE_CORE), and through the host's table of routines in the extension jet.so.
#pragma once

// Built without SQLITE_CORE, every sqlite3_* call below this header goes through the pointer
// `sqlite3_api` that the extension's entry point receives, so the extension uses the SQLite of
// whatever program loads it (the sqlite3 shell, Python) and never a second copy of its own.
#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT3
