// Percent-encoding of bytes (RFC 3986): for texts that travel in a header's value or a path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every byte but letters, digits and "-._~" as "%" and two upper-case hexadecimal digits.
std::string codificarPorciento(std::string_view texto);
// The bytes back; nothing when a "%" is not followed by two hexadecimal digits.
std::optional<std::string> decodificarPorciento(std::string_view texto);
