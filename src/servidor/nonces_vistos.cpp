#include "servidor/nonces_vistos.h"

bool NoncesVistos::anotar(const std::string& nodo, const std::string& nonce, double caduca,
                          double ahora) {
    std::lock_guard<std::mutex> cerrojo(mutex_);
    while (!porCaducidad_.empty() && porCaducidad_.begin()->first < ahora) {
        vistos_.erase(porCaducidad_.begin()->second);
        porCaducidad_.erase(porCaducidad_.begin());
    }
    std::pair<std::string, std::string> clave{nodo, nonce};
    if (!vistos_.insert(clave).second) return false;
    porCaducidad_.emplace(caduca, std::move(clave));
    return true;
}
