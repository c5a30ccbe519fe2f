// jet.so: the JET collation and the functions of the database layer as a loadable SQLite
// extension, so that any SQLite client can read and write a branch's database.
//
//     sqlite3 pos.db -cmd ".load /usr/lib/sincronizador/jet"
//     conexion.load_extension("/usr/lib/sincronizador/jet")      # Python
//
// It registers the very code our programs register on every connection (ado/funciones_jet), so
// an index built by one process is read the same way by every other.

#include "ado/api_sqlite.h"
#include "ado/funciones_jet.h"

SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_jet_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    const int rc = registrarFuncionesJet(db);
    if (rc != SQLITE_OK) *error = sqlite3_mprintf("jet: %s", sqlite3_errstr(rc));
    return rc;
}
