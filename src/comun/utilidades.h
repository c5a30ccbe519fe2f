// Small functions of the program: where the configuration file "Acceso" is and what it says,
// a date as year/month/day, and the minute of the business day (which starts at 05:00).
#pragma once

#include <string>

#include "comun/interfaz.h"
#include "comun/variante.h"

// The folder of the service and of the autostart entry, which the package creates.
inline constexpr const char* kCarpetaInstalada = "/var/lib/sincronizador";

class CarpetaPrograma {
  public:
    // The folder in which "Acceso" is read: unless set, carpetaPorOmision of the executable's.
    static std::string ruta();
    static void fijar(std::string ruta);
};

// The program's own folder when it holds an "Acceso" (a copy set up beside its configuration,
// as the system always was, or a build tree); otherwise kCarpetaInstalada, since an installed
// program lives in /usr/bin and its configuration in /var/lib/sincronizador.
std::string carpetaPorOmision(const std::string& carpetaDelPrograma);

// The path of "Acceso" in the program folder.
std::string rutaArchivoConfiguracion();

// First line of "Acceso" in the program folder, a relative path taken from that folder; without
// the file, the message box "No se encuentra archivo de configuracion: " + its path and the
// empty text (also, with a message that says so, when "Acceso" is a folder or cannot be read).
std::string leerArchivoConfiguracion(Interfaz& interfaz);

// yyyy/mm/dd of a date (or of a text that reads as one), else the empty text.
std::string fechaAAAAMMDD(const Variante& valor);

// Minutes of the business day by the clock: hours 0 to 4 count as 24 to 28 (05:00 is 300,
// 04:59 is 1739); seconds are ignored.
double minutosDelDia();
