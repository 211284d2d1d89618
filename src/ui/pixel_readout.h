#pragma once

#include "layers/layer_stack.h"

#include <QObject>
#include <QPoint>
#include <QString>

// The colour and position read-out of the status panels 1 to 4 for a point
// of the picture: the photo's own pixel, white off the photo.
class PixelReadout : public QObject {
    Q_OBJECT

public:
    explicit PixelReadout(const tallyra::LayerStack &layers) : layers_(layers) {}

    void show(QPoint picture);

signals:
    // "R: n", "G: n", "B: n" and "x,y".
    void readout(const QString &red, const QString &green, const QString &blue, const QString &position);

private:
    const tallyra::LayerStack &layers_;
};
