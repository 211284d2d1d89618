/*
 * Looks up one picture point's colour and position text in the session and emits both in a single
 * signal.
 */
#include "ui/pixel_readout.h"

void PixelReadout::show(QPoint picture)
{
    const tallyra::Rgb c = session_.layers().PhotoPixel(picture.x(), picture.y());
    emit readout(QStringLiteral("R: %1").arg(c.r), QStringLiteral("G: %1").arg(c.g), QStringLiteral("B: %1").arg(c.b),
                 QString::fromStdString(session_.PositionReadout(picture.x(), picture.y())));
}
