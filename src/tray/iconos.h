// The program's pictures, drawn rather than loaded: the window's icon and the four 16x16
// states of the tray icon (grey start-up, blue connected, green success, red error).
#pragma once

#include <QIcon>
#include <QPixmap>

#include "tray/area_notificacion.h"

inline constexpr int kLadoImagenBandeja = 16;

// The picture at 16x16, as the window's picture boxes show it.
QPixmap imagenBandeja(IconoBandeja icono);
// The same picture as an icon, also drawn at 32x32 for desktops that ask for a larger one.
QIcon iconoBandeja(IconoBandeja icono);
