#pragma once

#include <QMainWindow>

// The main window: a frame that wires the tool panel, the view, the menu and
// the dialogs to the core.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(const QString &applicationTitle, QWidget *parent = nullptr);

    const QString &applicationTitle() const { return applicationTitle_; }

private:
    QString applicationTitle_;
};
