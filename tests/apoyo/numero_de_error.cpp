#include "apoyo/numero_de_error.h"

#include "comun/error_numerado.h"

long numeroDeError(const std::function<void()>& accion) {
    try {
        accion();
    } catch (const ErrorNumerado& e) {
        return e.numero();
    }
    return 0;
}
