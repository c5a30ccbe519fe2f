#include "json/cstringbuilder.h"

#include <algorithm>

cStringBuilder::cStringBuilder(std::size_t chunkSize)
    : chunk_(std::max<std::size_t>(chunkSize, 1)) {}

void cStringBuilder::Clear() {
    texto_.clear();
}

// Grows to at least twice the capacity, in whole chunks: adding one chunk at a time would copy
// the text once per chunk, which is quadratic on long texts.
void cStringBuilder::crecer(std::size_t necesaria) {
    const std::size_t objetivo = std::max(necesaria, 2 * capacidad_);
    capacidad_ = (objetivo + chunk_ - 1) / chunk_ * chunk_;
    texto_.reserve(capacidad_);
}
