#pragma once

#include <QDialog>
#include <QMargins>
#include <QPoint>
#include <QRect>

class QPlainTextEdit;
class QPushButton;

// Where a window of client size `size` inside a frame of `frame` goes so that
// its frame is centred in `available`; the position is the frame's.
QPoint CentredFramePosition(const QRect &available, QSize size, const QMargins &frame);

// The About box: the program's name, version, author line and a short usage
// note. It has no cancel button, so Escape leaves it open.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);

    QPushButton *okButton() const { return okButton_; }
    QPlainTextEdit *memo() const { return memo_; }

    // Centred on the screen the first time, afterwards where it was left.
    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPushButton *okButton_;
    QPlainTextEdit *memo_;
    bool shownBefore_ = false;
    QPoint lastPosition_;
};
