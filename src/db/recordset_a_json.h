// The JSON writer of the payloads the node sends: a result set as an array of row objects whose
// values are all JSON strings, rows separated by "," and CR LF.
#pragma once

#include <string>

#include "ado/recordset.h"

// The rows from the current one to the end, moving the set to its end; "null" when the set is at
// its beginning or end mark. Each member is "name":"value": the name as the set gives it, the
// value as CStr writes it (Null as the empty text), without backslashes, through escaparJson.
std::string recordsetAJson(Recordset& rs);
