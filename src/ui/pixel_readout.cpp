/*
 * Turns a picture point into four display strings and emits them together in one signal, storing
 * nothing.
 */
#include "ui/pixel_readout.h"

void PixelReadout::show(QPoint picture)
{
    const tallyra::Rgb c = layers_.PhotoPixel(picture.x(), picture.y());
    emit readout(QStringLiteral("R: %1").arg(c.r), QStringLiteral("G: %1").arg(c.g), QStringLiteral("B: %1").arg(c.b),
                 QStringLiteral("%1,%2").arg(picture.x()).arg(picture.y()));
}
