#pragma once

#include <QLineEdit>

class QToolButton;

// A one-line edit for a whole number with an up and a down spin button. The
// value is read afresh from the text every time and is not held to the range
// while the user types; stepping and leaving the control bring it into range.
class SpinEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // Leaves the text as it is.
    void setRange(int minimum, int maximum);

    // The text read as a decimal whole number with an optional sign, not
    // limited to the range; the minimum when the text is not such a number.
    int value() const;
    // Writes `value`, limited to the range, as the text.
    void setValue(int value);
    // Writes value() + steps, limited to the range, as the text.
    void stepBy(int steps);

    // Exposed so that tests can shorten the auto-repeat.
    QToolButton *upButton() const { return up_; }
    QToolButton *downButton() const { return down_; }

signals:
    // Raised on every change of the text, at once, also from inside a handler
    // of an earlier change (moving the focus away may correct the text).
    void changed();
    // Raised by Enter and Escape: the user is done typing and the keyboard
    // should go back to where it was needed.
    void doneTyping();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *MakeButton(Qt::ArrowType arrow, int steps);
    bool IsAcceptedText(const QString &text) const;

    int minimum_ = 0;
    int maximum_ = 100;
    QToolButton *up_;
    QToolButton *down_;
};
