#pragma once

#include <QObject>

class QButtonGroup;
class QToolButton;
class QWidget;

// The two tool buttons that choose the pointer tool. Exactly one is down; a
// click on the one already down leaves it down and is reported again.
class SpeedButtonGroup : public QObject {
    Q_OBJECT

public:
    enum class Tool { Marker, Hand };

    // Makes `MarkerSpeedButton` and `HandSpeedButton` as children of
    // `parent`, the hand down; the caller places them.
    explicit SpeedButtonGroup(QWidget *parent);

    QToolButton *markerButton() const { return marker_; }
    QToolButton *handButton() const { return hand_; }

    Tool down() const;
    // Puts a button down without reporting a click.
    void setDown(Tool tool);

signals:
    void markerClicked();
    void handClicked();

private:
    QToolButton *MakeButton(const QString &name, const QPixmap &picture);

    QButtonGroup *group_;
    QToolButton *marker_;
    QToolButton *hand_;
};
