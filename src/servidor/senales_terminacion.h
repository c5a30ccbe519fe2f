// Ends the program's event loop on SIGINT and SIGTERM, so that it stops the way it stops when
// asked nicely: connections closed and the store closed.
#pragma once

class QCoreApplication;

void terminarConSenales(QCoreApplication& aplicacion);
