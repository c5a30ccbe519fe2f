// alta-terceros: registers third parties in a branch's database and queues each one the way the
// point of sale does (code 12, for the central server and every other branch of the client), so
// that a demonstration or a measurement has rows to move.

#include <charconv>
#include <iostream>
#include <string>

#include "ado/transaccion.h"
#include "comun/error_numerado.h"
#include "comun/interfaz_terminal.h"
#include "db/dao_conexion.h"

namespace {

const char* const kUso =
    "Uso: alta-terceros BASE [CANTIDAD] [DOCUMENTO]\n"
    "Crea CANTIDAD terceros (1 si se omite) en la base de una sucursal, con documentos desde\n"
    "DOCUMENTO (1000000001 si se omite), y encola cada uno para el servidor central y para las\n"
    "demas sucursales del cliente, como lo hace el punto de venta. Todo en una transaccion.\n";

bool leerNumero(const char* texto, long& valor) {
    const std::string t(texto);
    const auto [fin, e] = std::from_chars(t.data(), t.data() + t.size(), valor);
    return !t.empty() && e == std::errc() && fin == t.data() + t.size() && valor > 0;
}

void altaTercero(DAO_Conexion& dao, const std::string& documento, long numero) {
    const std::string n = std::to_string(numero);
    dao.comando(
        "INSERT INTO Terceros (IdDocumento, Nombre, TipoDocumento, Persona, regimen, Direccion, "
        "Ciudad, "
        "Telefono1, Mail, FIngreso, cliente) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, Date(), True)",
        {Variante(documento), Variante("Cliente de prueba " + n), Variante("Cedula"),
         Variante("Natural"), Variante("Simplificado"), Variante("Calle " + n + " # 10-20"),
         Variante("Bogota"), Variante("300" + std::to_string(1000000 + numero)),
         Variante("cliente" + n + "@ejemplo.com")});
    Recordset rs = dao.Query("SELECT * FROM Terceros WHERE IdDocumento = ?", {Variante(documento)});
    dao.setComunicacionSucursales(rs, 12, "A");
}

}  // namespace

int main(int argc, char** argv) {
    long cantidad = 1, documento = 1000000001;
    if (argc < 2 || argc > 4 || std::string(argv[1]) == "--help" ||
        (argc > 2 && !leerNumero(argv[2], cantidad)) ||
        (argc > 3 && !leerNumero(argv[3], documento)))
        return std::cerr << kUso, 2;

    InterfazTerminal interfaz;
    DAO_Conexion dao(interfaz);
    try {
        dao.setDataFile(argv[1]);
        dao.conectar();
        dao.ajustes().gIdCliente = dao.getClaveCliente();
        Transaccion transaccion(dao.conexion());
        for (long i = 0; i < cantidad; ++i) altaTercero(dao, std::to_string(documento + i), i + 1);
        transaccion.confirmar();
        Recordset cola =
            dao.Query("SELECT COUNT(*) AS N FROM COMUNICACIONES WHERE ENVIADO = False");
        std::cout << cantidad << " terceros creados en " << dao.getSyASys() << "; "
                  << cola["N"].texto() << " filas por enviar en COMUNICACIONES" << std::endl;
    } catch (const ErrorNumerado& e) {
        std::cerr << "error " << e.numero() << ": " << e.descripcion() << std::endl;
        return 1;
    }
    return 0;
}
