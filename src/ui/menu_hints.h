#pragma once

#include <QObject>
#include <QString>

class QMenuBar;
class StatusPanels;

// Shows the hint of the highlighted menu entry in status panel 0. Each entry
// carries its whole hint, "short|long", as its status tip; only the long part
// is shown. Qt reports every highlight, and every loss of highlight as an
// empty tip, to the menu bar, including when a menu closes before its chosen
// command runs; the tips are taken there so that they reach nothing else.
class MenuHints : public QObject {
    Q_OBJECT

public:
    MenuHints(QMenuBar *menuBar, StatusPanels *panels);

    // The part after the first "|", or the whole hint when it has none.
    static QString LongHint(const QString &hint);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StatusPanels *panels_;
};
