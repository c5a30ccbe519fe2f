#include "app/ordenes_estado.h"

#include <functional>
#include <iostream>

#include "ado/espera_ocupado.h"
#include "app/consola.h"
#include "app/informe_estado.h"
#include "app/registro_estado.h"
#include "comun/interfaz_terminal.h"
#include "comun/reloj.h"
#include "comun/utilidades.h"
#include "db/dao_conexion.h"

namespace {

constexpr int kSalidaError = 1;
constexpr int kSalidaSinBase = 2;

// Opens the branch's database as the program does (through "Acceso") and runs `orden` on it.
int conBase(const std::function<int(DAO_Conexion&)>& orden) {
    InterfazTerminal interfaz;
    DAO_Conexion dao(interfaz);
    try {
        if (dao.dataFile().empty()) {
            std::cerr << "No se encuentra la base de datos: " << rutaArchivoConfiguracion()
                      << " no nombra ninguna" << std::endl;
            return kSalidaSinBase;
        }
        dao.conectar();
    } catch (const std::exception& e) {
        std::cerr << lineaDeError(e) << std::endl;
        return kSalidaSinBase;
    }
    return orden(dao);
}

// What the database lacks, for a person: first what stops the node, then what it does without.
void escribirFaltas(const std::vector<Falta>& faltas) {
    for (const bool impide : {true, false}) {
        bool titulo = false;
        for (const Falta& f : faltas) {
            if (f.impide != impide) continue;
            if (!titulo)
                std::cout << (impide ? "Falta (el sincronizador no arranca sin esto):\n"
                                     : "Falta (el sincronizador sigue sin esto):\n");
            titulo = true;
            std::cout << "  " << f.que << " (" << f.opcion << ")\n";
        }
    }
}

// Rows wait to be sent that no node saw waiting (none runs, or it could not send yet): the
// oldest is noted as seen now, so that the next look says since when at least it waits. Left
// for the next look when the database is held.
void verSalida(DAO_Conexion& dao, SituacionNodo& situacion, double ahora) {
    try {
        const EsperaOcupado breve(dao.conexion(), RegistroEstado::kEsperaEscrituraMs);
        situacion.masAntigua = anotarSalidaVista(dao.conexion(), *situacion.masAntiguaId, ahora);
    } catch (const ErrorNumerado&) {
    }
}

}  // namespace

int correrPreparar(const DatosSucursal& datos) {
    return conBase([&datos](DAO_Conexion& dao) {
        try {
            std::cout << "Base de datos: " << dao.conexion().ruta() << "\n";
            for (const std::string& linea : prepararSucursal(dao, datos))
                std::cout << "Escrito: " << linea << "\n";
            const std::vector<Falta> faltas = revisarSucursal(dao);
            escribirFaltas(faltas);
            if (impidenArrancar(faltas)) return std::cout << std::flush, kSalidaSinBase;
            std::cout << "La sucursal " << dao.getSyASys() << " esta lista para sincronizar."
                      << std::endl;
            return 0;
        } catch (const std::exception& e) {
            std::cout << std::flush;
            std::cerr << lineaDeError(e) << std::endl;
            return kSalidaError;
        }
    });
}

int correrEstado(bool json, long retrasoMaximo) {
    return conBase([json, retrasoMaximo](DAO_Conexion& dao) {
        SituacionNodo situacion;
        try {
            if (const std::vector<Falta> faltas = revisarSucursal(dao); impidenArrancar(faltas)) {
                std::cerr << mensajeNoLista(dao.conexion().ruta(), faltas) << std::endl;
                return kSalidaSinBase;
            }
            situacion = dao.getSituacion();
        } catch (const std::exception& e) {
            std::cerr << lineaDeError(e) << std::endl;
            return kSalidaSinBase;
        }
        const double ahora = Reloj::ahora();
        if (situacion.masAntiguaId && !situacion.masAntigua) verSalida(dao, situacion, ahora);
        const std::optional<std::string> retraso = atraso(situacion.estado, ahora, retrasoMaximo);
        std::cout << (json ? jsonEstado(situacion, retraso) : textoEstado(situacion, retraso))
                  << std::flush;
        return salidaDeEstado(situacion, retraso);
    });
}

int correrReintentar(long id) {
    return conBase([id](DAO_Conexion& dao) {
        try {
            if (id != 0) {
                std::cout << dao.reintentarApartada(id) << std::endl;
                return 0;
            }
            const std::vector<DAO_Conexion::Reintento> hecho = dao.reintentarApartadas();
            bool todas = true;
            for (const auto& [bien, linea] : hecho) {
                (bien ? std::cout : std::cerr) << linea << "\n";
                todas = todas && bien;
            }
            if (hecho.empty()) std::cout << "No hay nada apartado\n";
            std::cout << std::flush;
            return todas ? 0 : kSalidaError;
        } catch (const std::exception& e) {
            std::cerr << lineaDeError(e) << std::endl;
            return kSalidaError;
        }
    });
}

int correrDescartar(long id) {
    return conBase([id](DAO_Conexion& dao) {
        try {
            std::cout << dao.descartarApartada(id) << std::endl;
            return 0;
        } catch (const std::exception& e) {
            std::cerr << lineaDeError(e) << std::endl;
            return kSalidaError;
        }
    });
}
