#include "tray/iconos.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QColor colorDeEstado(IconoBandeja icono) {
    switch (icono) {
        case IconoBandeja::pctConected:
            return QColor(0x1e, 0x6f, 0xd9);
        case IconoBandeja::pctOK:
            return QColor(0x2e, 0x9e, 0x3e);
        case IconoBandeja::pctError:
            return QColor(0xd0, 0x30, 0x30);
        default:
            return QColor(0x8a, 0x8a, 0x8a);
    }
}

// A lit lamp: a disc in the state's colour with a darker rim and a highlight.
void dibujarEstado(QPainter& p, int lado, const QColor& color) {
    const qreal m = lado / 16.0;
    p.setPen(QPen(color.darker(150), m));
    p.setBrush(color);
    p.drawEllipse(QRectF(1.5 * m, 1.5 * m, 13 * m, 13 * m));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(4.5 * m, 3.5 * m, 4 * m, 3 * m));
}

// One arrow along a horizontal line at height y, from x1 to x2 (the head at x2).
void dibujarFlecha(QPainter& p, qreal m, qreal y, qreal x1, qreal x2) {
    p.drawLine(QPointF(x1, y), QPointF(x2, y));
    const qreal sentido = x2 > x1 ? -1 : 1;
    QPainterPath punta;
    punta.moveTo(x2 + sentido * -1.0 * m, y);
    punta.lineTo(x2 + sentido * 3.0 * m, y - 3.0 * m);
    punta.lineTo(x2 + sentido * 3.0 * m, y + 3.0 * m);
    punta.closeSubpath();
    p.fillPath(punta, Qt::white);
}

// The window's icon: two opposite arrows on a dark blue tile, one branch and the server.
void dibujarVentana(QPainter& p, int lado) {
    const qreal m = lado / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x3f, 0x72));
    p.drawRoundedRect(QRectF(0, 0, lado, lado), 3 * m, 3 * m);
    p.setPen(QPen(Qt::white, 1.6 * m, Qt::SolidLine, Qt::FlatCap));
    dibujarFlecha(p, m, 5 * m, 2.5 * m, 12.5 * m);
    dibujarFlecha(p, m, 11 * m, 13.5 * m, 3.5 * m);
}

QPixmap dibujar(IconoBandeja icono, int lado) {
    QPixmap imagen(lado, lado);
    imagen.fill(Qt::transparent);
    QPainter p(&imagen);
    p.setRenderHint(QPainter::Antialiasing);
    if (icono == IconoBandeja::ventana) {
        dibujarVentana(p, lado);
    } else {
        dibujarEstado(p, lado, colorDeEstado(icono));
    }
    return imagen;
}

}  // namespace

QPixmap imagenBandeja(IconoBandeja icono) {
    return dibujar(icono, kLadoImagenBandeja);
}

QIcon iconoBandeja(IconoBandeja icono) {
    QIcon resultado(dibujar(icono, kLadoImagenBandeja));
    resultado.addPixmap(dibujar(icono, 2 * kLadoImagenBandeja));
    return resultado;
}
