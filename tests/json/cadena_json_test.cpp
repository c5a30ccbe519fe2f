#include "json/cadena_json.h"

#include <gtest/gtest.h>

// Standard JSON that any reader takes back to the same UTF-8 text: only quotes, backslashes and
// control characters are escaped; letters beyond ASCII go as they are.
TEST(CadenaJson, EscapaSoloLoQueJsonExige) {
    const std::pair<std::string, const char*> casos[] = {
        {"", "\"\""},
        {"di\"jo\\", "\"di\\\"jo\\\\\""},
        {"dos\nlineas\r\tfin", "\"dos\\nlineas\\r\\tfin\""},
        {std::string("\0\x01\x1F\x7F", 4), "\"\\u0000\\u0001\\u001f\x7F\""},
        {"Peña € ’", "\"Peña € ’\""},
    };
    for (const auto& [texto, json] : casos) EXPECT_EQ(cadenaJson(texto), json) << texto;
}
