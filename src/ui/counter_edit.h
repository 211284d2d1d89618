#pragma once

#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// A read-only edit that shows one class's count, with its class letter as a
// label to its left. The label is a sibling of the edit, so that it may lie
// outside the edit; it follows the edit and keeps its right edge 3 pixels
// from it whatever its width.
class CounterEdit : public QLineEdit {
    Q_OBJECT

public:
    // `labelText` is the letter with its leading blanks, e.g. "  R".
    CounterEdit(const QString &objectName, const QString &labelText, const QColor &color, QWidget *parent);
    ~CounterEdit() override;

    QLabel *label() const { return label_; }

    // Bold marks the current class; both the number and the letter change.
    void setBold(bool bold);
    void setCount(int count);
    // A hidden count leaves the edit empty until it is shown again, with
    // the count set meanwhile.
    void setCountHidden(bool hidden);

    // The label shows and hides with the edit.
    void setVisible(bool visible) override;

signals:
    // A left press and release on the edit, or on the label.
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void PlaceLabel();

    QPointer<QLabel> label_;
    int count_ = 0;
    bool countHidden_ = false;
    bool editPressed_ = false;
    bool labelPressed_ = false;
};
