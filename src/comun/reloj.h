// The clock of the system: the local date and time as a date serial. Tests can stop it at a
// moment of their choice.
#pragma once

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
