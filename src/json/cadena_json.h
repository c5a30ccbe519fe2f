// A JSON string of UTF-8 text, as our own reports write it (the status command, the admin
// shell's JSON output): standard JSON, unlike the exchange's Windows-1252 writer.
#pragma once

#include <string>
#include <string_view>

// The text between quotes: '"' and '\' escaped with a backslash, line feed, carriage return and
// tab as \n \r \t, every other control character as \u00xx, every other byte as it is.
std::string cadenaJson(std::string_view texto);
