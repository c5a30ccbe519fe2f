#include "app/instancia_unica.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {
// One lock file per folder, in the temporary folder (the program's folder may be read-only).
QString rutaDelBloqueo(const std::string& carpeta) {
    const QFileInfo info(QString::fromStdString(carpeta));
    const QString canonica =
        info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
    const QByteArray huella =
        QCryptographicHash::hash(canonica.toUtf8(), QCryptographicHash::Sha1).toHex();
    return QDir(QDir::tempPath())
        .filePath("sincronizador-" + QString::fromLatin1(huella.left(16)) + ".lock");
}
}  // namespace

InstanciaUnica::InstanciaUnica(const std::string& carpeta) : bloqueo_(rutaDelBloqueo(carpeta)) {
    // A lock is stale only when its program has ended, however long it has been held.
    bloqueo_.setStaleLockTime(0);
}

bool InstanciaUnica::adquirir() {
    return bloqueo_.tryLock(0);
}
