// The test that refuses a second copy of the program working on the same folder: a lock held
// for the whole run, named after the folder where "Acceso" is read, so that two nodes can run
// on one machine from two folders.
#pragma once

#include <QLockFile>
#include <string>

class InstanciaUnica {
  public:
    explicit InstanciaUnica(const std::string& carpeta);

    // True when no other running program holds the folder; the lock is then held until this
    // object is destroyed.
    bool adquirir();

  private:
    QLockFile bloqueo_;
};
