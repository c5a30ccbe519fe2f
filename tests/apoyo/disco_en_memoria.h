// A small file system of its own, in memory, that a test can fill or make read-only, to see what
// the program does on a full or a read-only disk. Mounting needs the right to; without it the
// disk is not there (montado() false) and the test says it skipped.
#pragma once

#include <cstdint>
#include <filesystem>

class DiscoEnMemoria {
  public:
    // Mounts a file system of `tamano` (as tmpfs takes it: "4m") on the folder `ruta`.
    DiscoEnMemoria(const std::filesystem::path& ruta, const char* tamano);
    ~DiscoEnMemoria();
    DiscoEnMemoria(const DiscoEnMemoria&) = delete;
    DiscoEnMemoria& operator=(const DiscoEnMemoria&) = delete;

    bool montado() const { return montado_; }
    const std::filesystem::path& ruta() const { return ruta_; }
    // Fills the disk with a file until at most `libres` bytes are left.
    void llenarHasta(std::uintmax_t libres);
    // Removes that file.
    void vaciar();
    // Mounts it again read-only; false when it could not.
    bool soloLectura();

  private:
    std::filesystem::path ruta_;
    bool montado_ = false;
};
