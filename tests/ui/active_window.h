#pragma once

#include <QTest>
#include <QWidget>

// Shows `window` and waits until it is the active one, which window-wide
// shortcuts and keys need.
inline bool ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}
