#include "ui/tool_panel.h"

#include "base/control_values.h"
#include "ui/counter_edit.h"
#include "ui/interface_font.h"
#include "ui/speed_button_group.h"
#include "ui/spin_edit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace tallyra;

namespace {

template <typename W>
W *Place(W *widget, const char *name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text, int left, int top, int width)
{
    auto *label = Place(new QLabel(text, parent), name, left, top, width, 13);
    label->setFont(InterfaceFont(11));
    // Labels size themselves to their text, which the system font may make wider.
    label->adjustSize();
    return label;
}

SpinEdit *MakeSpinEdit(QWidget *parent, const char *name, int left, int width, int minimum, int maximum, int value)
{
    auto *spin = Place(new SpinEdit(parent), name, left, 8, width, 26);
    spin->setRange(minimum, maximum);
    spin->setValue(value);
    return spin;
}

} // namespace

ToolPanel::ToolPanel(MarkerStore &store, QWidget *parent) : QFrame(parent), store_(store)
{
    store_.AddListener(this);
    setObjectName(QStringLiteral("Panel1"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setFixedHeight(41);

    Label2 = MakeLabel(this, "Label2", QStringLiteral("Counters"), 8, 16, 42);
    const std::array<const char *, 4> names{"CounterR", "CounterG", "CounterB", "CounterK"};
    for (MarkerClass c : kMarkerClasses) {
        const Rgb rgb = ClassColor(c);
        const int i = ClassIndex(c);
        counters_[i] = new CounterEdit(QLatin1String(names[i]), QStringLiteral("  ") + QLatin1Char(ClassLetter(c)),
                                       QColor(rgb.r, rgb.g, rgb.b), this);
        counters_[i]->move(72 + 64 * i, 8);
    }
    counters_[0]->setBold(true);

    Tools = new SpeedButtonGroup(this);
    Tools->markerButton()->setGeometry(352, 8, 23, 22);
    Tools->handButton()->setGeometry(376, 8, 23, 22);
    Tools->setDown(SpeedButtonGroup::Tool::Hand);

    GridCheckBox = Place(new QCheckBox(QStringLiteral("Show grid"), this), "GridCheckBox", 440, 8, 65, 17);
    GridCheckBox->setFont(InterfaceFont(11));
    GridCheckBox->adjustSize();
    Label3 = MakeLabel(this, "Label3", QStringLiteral("Grid spacing"), 448, 25, 59);
    GridSpacingSpinEdit = MakeSpinEdit(this, "GridSpacingSpinEdit", 512, 49, GridSpacingValues::kMinimum,
                                       GridSpacingValues::kMaximum, GridSpacingValues::kStart);
    Label1 = MakeLabel(this, "Label1", QStringLiteral("Point size"), 568, 16, 45);
    SizeSpinEdit = MakeSpinEdit(this, "SizeSpinEdit", 616, 41, PointSizeValues::kMinimum, PointSizeValues::kMaximum,
                                PointSizeValues::kStart);
    InvertButton = Place(new QPushButton(QStringLiteral("Invert"), this), "InvertButton", 664, 8, 41, 25);
    InvertButton->setFont(InterfaceFont(13));
}

ToolPanel::~ToolPanel() { store_.RemoveListener(this); }

void ToolPanel::CountChanged(MarkerClass markerClass)
{
    counter(markerClass)->setCount(store_.ClassCount(markerClass));
}

void ToolPanel::setCountsHidden(bool hidden)
{
    for (CounterEdit *counter : counters_)
        counter->setCountHidden(hidden);
}

void ToolPanel::chainTabOrder(QWidget *view)
{
    QWidget::setTabOrder(view, SizeSpinEdit);
    QWidget::setTabOrder(SizeSpinEdit, InvertButton);
    QWidget::setTabOrder(InvertButton, GridSpacingSpinEdit);
    QWidget::setTabOrder(GridSpacingSpinEdit, GridCheckBox);
    QWidget::setTabOrder(GridCheckBox, view);
}
