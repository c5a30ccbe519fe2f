// Test fixtures of the window: a node's window talking to a local test server with a tray that
// records, a stand-in for the person who answers its message boxes, and its controls by name.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/frmsincronizador.h"
#include "nodo_prueba.h"

// Answers every message box the window opens, and keeps its text: with the button whose text
// is `boton`, or by accepting it when `boton` is empty.
class RespondeMensajes {
  public:
    RespondeMensajes();
    std::vector<std::string> textos;
    QString boton;

  private:
    QTimer reloj_;
};

template <typename T>
T* control(QObject& ventana, const char* nombre) {
    T* c = ventana.findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_NE(c, nullptr) << nombre;
    return c;
}

// A window on the node of CarpetaDeNodo, not started; every message box it opens is a failure
// unless the test empties `respuestas.textos`.
class Ventana : public CarpetaDeNodo {
  protected:
    void SetUp() override;
    void TearDown() override;

    RespondeMensajes respuestas;
    ServidorPrueba servidor;
    AreaNotificacionGrabadora* bandeja = nullptr;
    std::unique_ptr<frmSincronizador> ventana;
};
