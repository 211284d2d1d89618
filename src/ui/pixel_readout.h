#pragma once

#include "session/counting_session.h"

#include <QObject>
#include <QPoint>
#include <QString>

// The colour and position read-out of the status panels 1 to 4 for a point
// of the picture: the photo's own pixel, white off the photo, and the
// session's words for the position.
class PixelReadout : public QObject {
    Q_OBJECT

public:
    explicit PixelReadout(tallyra::CountingSession &session) : session_(session) {}

    void show(QPoint picture);

signals:
    // "R: n", "G: n", "B: n" and "x,y", with the position in micrometres
    // and the samples stored where the session knows them.
    void readout(const QString &red, const QString &green, const QString &blue, const QString &position);

private:
    tallyra::CountingSession &session_;
};
