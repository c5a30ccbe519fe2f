// The number of the error an action raises, so that a test states which error it expects in
// one line.
#pragma once

#include <functional>

// The number of the ErrorNumerado that `accion` raises, or 0 when it raises nothing.
long numeroDeError(const std::function<void()>& accion);
