// The text buffer of the JSON writer: appends without copying the whole text each time, growing
// its capacity in whole chunks (8,192 bytes unless told otherwise).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class cStringBuilder {
  public:
    static constexpr std::size_t kChunkSizePredeterminado = 8192;

    explicit cStringBuilder(std::size_t chunkSize = kChunkSizePredeterminado);

    void Append(std::string_view texto) {
        if (texto_.size() + texto.size() > capacidad_) crecer(texto_.size() + texto.size());
        texto_.append(texto);
    }
    void Append(char caracter) {
        if (texto_.size() == capacidad_) crecer(texto_.size() + 1);
        texto_ += caracter;
    }
    // The text appended so far; a builder about to be dropped hands its text over uncopied.
    std::string toString() const& { return texto_; }
    std::string toString() && { return std::move(texto_); }
    void Clear();

    std::size_t Length() const { return texto_.size(); }
    // Always a whole number of chunks.
    std::size_t Capacity() const { return capacidad_; }
    std::size_t ChunkSize() const { return chunk_; }

  private:
    void crecer(std::size_t necesaria);

    std::string texto_;
    std::size_t capacidad_ = 0;
    std::size_t chunk_;
};
