#pragma once

#include <QStatusBar>
#include <QString>

#include <array>

// The status bar's five panels: the menu hint, the red, green and blue
// read-out and the pointer position. The panels are drawn here rather
// than being child widgets, so that their edges fall exactly at the widths
// given.
class StatusPanels : public QStatusBar {
    Q_OBJECT

public:
    enum Panel { Hint, Red, Green, Blue, Position, kPanelCount };

    explicit StatusPanels(QWidget *parent = nullptr);

    QString panelText(int panel) const { return texts_.at(std::size_t(panel)); }
    // Repaints only when the text differs from the one shown.
    void setPanelText(int panel, const QString &text);

    int firstPanelWidth() const { return firstWidth_; }
    // Widths below zero count as zero.
    void setFirstPanelWidth(int width);

    // Panel 4 reaches the right edge.
    QRect panelRect(int panel) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::array<QString, kPanelCount> texts_;
    int firstWidth_ = 0;
};
