// The clock of the system: the local date and time as a date serial. Tests can stop it at a
// moment of their choice.
#pragma once

#include <string>

// A date serial of local time as seconds since 1970-01-01 UTC, and back (through the system's
// time zone), for times that travel between machines or are kept by the central relay.
double segundosDeSerial(double serialLocal);
double serialDeSegundos(double segundos);
// Seconds since 1970 as local time, "YYYY-MM-DD HH:MM:SS".
std::string textoLocal(double segundos);

class Reloj {
  public:
    // Now, as a date serial (days since 30/12/1899, fraction = time of day, local time).
    static double ahora();
    // Today at midnight.
    static double hoy();
    // Stops the clock at the given serial until `liberar`.
    static void fijar(double serial);
    static void liberar();
};
