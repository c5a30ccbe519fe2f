// captura_ventana: draws the program's window, as it looks after one getData step against a
// local server, into a PNG file for the documentation. Usage: captura_ventana SALIDA.png
#include <QApplication>
#include <QTimer>
#include <fstream>
#include <iostream>

#include "ado/conexion.h"
#include "apoyo/base_temporal.h"
#include "app/frmsincronizador.h"
#include "comun/utilidades.h"
#include "esquema/esquema.h"
#include "servidor_prueba.h"
#include "tray/area_notificacion_grabadora.h"

namespace {

// A node of branch 00001 in `carpeta`: its database with a few settings, and its "Acceso".
void prepararNodo(const std::filesystem::path& carpeta) {
    const std::string ruta = (carpeta / "sucursal1.mdb").string();
    crearBaseDeDatos(ruta);
    Conexion base;
    base.abrir(ruta);
    for (const char* sql :
         {"INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('CLAVE', '900123456')",
          "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Codigo Sucursales y Agencias', "
          "'00001')",
          "INSERT INTO XX0100 (NOMBRE, DESCRIPCION) VALUES ('Regimen', 'Comun')",
          "INSERT INTO Comandas (NombreProducto, Fecha) VALUES ('Registro de Control', "
          "#3/7/2024#)"}) {
        base.ejecutar(sql);
    }
    std::ofstream(carpeta / "Acceso") << ruta << "\n";
    CarpetaPrograma::fijar(carpeta.string());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Uso: captura_ventana SALIDA.png" << std::endl;
        return 1;
    }
    QApplication app(argc, argv);
    CarpetaTemporal carpeta;
    prepararNodo(carpeta.ruta());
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
