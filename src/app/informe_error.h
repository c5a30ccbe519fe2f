// How an error raised out of a step or out of the processing of an answer reaches the user:
// one console line with the error's number and text, and the tray icon's error state.
#pragma once

#include <exception>

#include "comun/interfaz.h"
#include "tray/clssystray.h"

void informarError(Interfaz& interfaz, clsSystray& bandeja, const std::exception& error);
