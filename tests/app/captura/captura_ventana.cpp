// captura_ventana: draws the program's window, as it looks after one getData step against a
// local server, into a PNG file for the documentation. Usage: captura_ventana SALIDA.png
#include <QApplication>
#include <iostream>

#include "apoyo/base_temporal.h"
#include "app/frmsincronizador.h"
#include "comun/utilidades.h"
#include "nodo_prueba.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Uso: captura_ventana SALIDA.png" << std::endl;
        return 1;
    }
    QApplication app(argc, argv);
    CarpetaTemporal carpeta;
    crearNodo(carpeta.ruta(), "00001");
    CarpetaPrograma::fijar(carpeta.ruta().string());
    ServidorPrueba servidor;
    servidor.agregar({"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\ndato=[]"});

    frmSincronizador ventana(std::make_unique<AreaNotificacionGrabadora>(),
                             Servidor{"127.0.0.1", servidor.puerto()});
    if (!ventana.arrancar()) return 1;
    Sincronizador& nodo = ventana.sincronizador();
    nodo.ciclo.timerOps().stop();
    ventana.show();
    nodo.ciclo.timerOps_Timer();
    if (!esperarHasta([&] { return !nodo.estado.ocupado; })) return 1;
    return ventana.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
