#pragma once

#include "markers/marker_store.h"

#include <QFrame>

#include <array>

class CounterEdit;
class QCheckBox;
class QLabel;
class QPushButton;
class SpeedButtonGroup;
class SpinEdit;

// The tool panel `Panel1` along the top of the window, laid out at fixed
// pixel positions: the four counters, the two tool buttons, the grid
// controls, the point size and the Invert button. The counters follow the
// store's counts.
class ToolPanel : public QFrame, private tallyra::MarkerStoreListener {
    Q_OBJECT

public:
    // Listens to `store`, which must outlive the panel.
    explicit ToolPanel(tallyra::MarkerStore &store, QWidget *parent = nullptr);
    ~ToolPanel() override;

    CounterEdit *counter(tallyra::MarkerClass markerClass) const { return counters_[tallyra::ClassIndex(markerClass)]; }
    // Blind counting: the counters show nothing while the counts are hidden.
    void setCountsHidden(bool hidden);
    // The keyboard order: the view, then these four, then back to the view.
    void chainTabOrder(QWidget *view);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    SpeedButtonGroup *Tools;
    QCheckBox *GridCheckBox;
    SpinEdit *GridSpacingSpinEdit;
    SpinEdit *SizeSpinEdit;
    QPushButton *InvertButton;

private:
    void CountChanged(tallyra::MarkerClass markerClass) override;

    tallyra::MarkerStore &store_;
    std::array<CounterEdit *, 4> counters_;
};
