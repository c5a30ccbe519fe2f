// How the core reaches the person at the workstation: message boxes, the console trace and the
// clipboard. The window, the no-window mode and the tests each provide their own.
#pragma once

#include <string>

class Interfaz {
  public:
    virtual ~Interfaz() = default;
    // A message box with an OK button; returns once it is dismissed.
    virtual void mensaje(const std::string& texto) = 0;
    // One entry of the console trace.
    virtual void consola(const std::string& texto) = 0;
    // Replaces the clipboard's content with the text.
    virtual void portapapeles(const std::string& texto) = 0;
    // Lets pending window events run once (nothing to do without a window).
    virtual void procesarEventos() {}
};

// An interface that shows nothing: for tools and tests that do not look at it.
class InterfazMuda : public Interfaz {
  public:
    void mensaje(const std::string&) override {}
    void consola(const std::string&) override {}
    void portapapeles(const std::string&) override {}
};
