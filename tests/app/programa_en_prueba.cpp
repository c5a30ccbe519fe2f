/*
 * Runs the program binary as a child to its end and returns its exit status with everything it
 * wrote to standard output and standard error; a run that never ends is killed and recorded as a
 * test failure.
 */
#include "programa_en_prueba.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "servidor_prueba.h"

Salida correr(const QStringList& argumentos) {
    QProcess proceso;
    proceso.start(QStringLiteral(RUTA_SINCRONIZADOR), argumentos);
    // Waits on the process state instead of blocking in waitForFinished, so this process's own
    // events, such as a test server the program talks to, keep being handled.
    const bool termino = proceso.waitForStarted(30000) &&
                         esperarHasta([&] { return proceso.state() == QProcess::NotRunning; });
    if (!termino) {
        proceso.kill();
        // Reaps the killed child so the status and output read below come from a finished process.
        proceso.waitForFinished(30000);
        ADD_FAILURE() << "the program did not end";
    }
    return {proceso.exitCode(), proceso.readAllStandardOutput().toStdString(),
            proceso.readAllStandardError().toStdString()};
}

QString texto(const std::filesystem::path& ruta) {
    return QString::fromStdString(ruta.string());
}
