// The program as people run it, from a test: runs the binary with its arguments to its end and
// gives back its exit status and what it wrote, letting this process's events run meanwhile.
#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <string>

struct Salida {
    int estado = -1;
    std::string salida;
    std::string errores;
};

// Runs the program to its end (a test server of this process may have to answer it).
Salida correr(const QStringList& argumentos);

QString texto(const std::filesystem::path& ruta);
