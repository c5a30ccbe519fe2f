// The lenient JSON parser of the server's answers: comments, parentheses and unquoted keys are
// tolerated, and every fault becomes a line of text for the caller instead of an exception.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "json/valores_json.h"

// Parses the object or array at the start of the text (after blanks and comments); what follows
// it is not examined. Nothing when the text starts with neither "{" nor "[". Never raises: the
// faults are in erroresJson(), and the values read before a fault are returned.
std::optional<ValorJson> analizar(std::string_view texto);

// The faults found by the last analizar, one line each ended by CR LF ("Invalid JSON" alone has
// none); empty when there were none. A caller uses the result only when this is empty.
const std::string& erroresJson();
