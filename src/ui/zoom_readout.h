#pragma once

#include "base/view_scale.h"

#include <QLabel>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTimer;

// A small read-out of the scale, such as "25 %", over the view's top-left
// corner for about a second after each change of zoom, then fading away:
// nothing covers the picture at rest. Other short news of the view, such as
// a full store, shows the same way, a longer text longer, and one wider
// than the view on more lines.
class ZoomReadout : public QLabel {
    Q_OBJECT

public:
    explicit ZoomReadout(QWidget *view);

    void show(const tallyra::ViewScale &scale);
    void show(const QString &text);

private:
    QGraphicsOpacityEffect *opacity_;
    QPropertyAnimation *fade_;
    QTimer *hold_;
};
