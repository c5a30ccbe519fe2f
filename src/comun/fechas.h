// Dates as serial day numbers: building and splitting them, reading texts as the runtime reads
// them (IsDate, CDate), and writing them with a pattern (Format) or in the storage form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct PartesFecha {
    int anio = 1899, mes = 12, dia = 30;
    int hora = 0, minuto = 0, segundo = 0;
};

// Serial of a date and time; nullopt when the parts name no real day or time.
std::optional<double> serialDeFecha(const PartesFecha& p);
PartesFecha partesDeSerial(double serial);

// Reads a text as the runtime's CDate does: day, month and year in the regional order or year
// first; a time (H:mm or H:mm:ss, AM/PM); both; two-digit years 00-29 as 20xx. Blanks around.
std::optional<double> leerFecha(std::string_view texto);
// The same with a fixed order of day, month and year instead of the regional one ("Mdy" reads
// the month first, as a Jet #literal# does).
std::optional<double> leerFecha(std::string_view texto, std::string_view orden);

// Format with a pattern: d/dd day, M/MM month (m/mm after an hour letter are minutes), yy/yyyy,
// H/HH or h/hh hours (24-hour), s/ss seconds; d and y in either case; any other character as is.
std::string formatearFecha(double serial, std::string_view patron);

// Storage form: "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" when the value carries a time.
std::string textoAlmacenado(double serial);
// The text a date value has as CStr: short date, time, or both.
std::string textoDeFecha(double serial);
