// Texts written to the console: line breaks in the form the console shows, and the one line
// that reports an error raised out of a step or out of the processing of an answer.
#pragma once

#include <exception>
#include <string>
#include <string_view>

// Every line break (CR LF, a lone CR or a lone LF) written as CR LF.
std::string normalizarSaltos(std::string_view texto);

// "Error " + number + ": " + description for a numbered error (the database's), else
// "Error: " + what the error says.
std::string lineaDeError(const std::exception& error);
