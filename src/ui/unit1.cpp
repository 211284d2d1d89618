#include "ui/unit1.h"

#include "base/error.h"
#include "session/start_arguments.h"
#include "ui/about.h"
#include "ui/counter_edit.h"
#include "ui/cursors.h"
#include "ui/handler_guard.h"
#include "ui/key_list.h"
#include "ui/menu_hints.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
#include "ui/proposal_watcher.h"
#include "ui/second_observer.h"
#include "ui/speed_button_group.h"
#include "ui/spin_edit.h"
#include "ui/status_panels.h"
#include "ui/tool_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>
using namespace tallyra;

namespace {

constexpr int kClientWidth = 712;
constexpr int kClientHeight = 453;

const QString kPictureFilter =
    QStringLiteral("All files (*.*)|*.*|All supported formats (*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.png)|"
                   "*.jpg;*.jpeg;*.bmp;*.tif;*.tiff;*.png|"
                   "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp");
const QString kSavePictureFilter =
    QStringLiteral("Windows Bitmap (*.bmp)|*.bmp|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg");
const QString kTextFilter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
// Any marker file that tallyra-batch reads, told by its content.
const QString kSecondCountFilter =
    QStringLiteral("All files (*.*)|*.*|Marker files (*.txt;*.xml;*.csv;*.tsv;*.geojson;*.json;*.pnt)|"
                   "*.txt;*.xml;*.csv;*.tsv;*.geojson;*.json;*.pnt");

std::string SystemPath(const QString &path) { return QFile::encodeName(path).toStdString(); }

// Lends a dialog another title and filter for one command and gives its own
// back on every way out.
class BorrowedDialog {
public:
    BorrowedDialog(FileDialogSettings &dialog, const QString &title, const QString &filter)
        : dialog_(dialog), title_(dialog.title), filter_(dialog.filter)
    {
        dialog_.title = title;
        dialog_.filter = filter;
    }
    ~BorrowedDialog()
    {
        dialog_.title = title_;
        dialog_.filter = filter_;
    }
    BorrowedDialog(const BorrowedDialog &) = delete;
    BorrowedDialog &operator=(const BorrowedDialog &) = delete;

private:
    FileDialogSettings &dialog_;
    QString title_;
    QString filter_;
};

} // namespace

TForm1::TForm1(const QString &applicationTitle, Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), applicationTitle_(applicationTitle), dialogs_(dialogs),
      session_(*this), OpenPictureDialog{QStringLiteral("Open image"), kPictureFilter, 2, {}, false, false, true, {}},
      SavePictureDialog{
          QStringLiteral("Save image"), kSavePictureFilter, 1, QStringLiteral("bmp"), true, true, true, {}},
      OpenDialog{QStringLiteral("Import markers from a text file"),
                 kTextFilter,
                 1,
                 QStringLiteral("txt"),
                 false,
                 false,
                 false,
                 {}},
      SaveDialog{QStringLiteral("Export markers to a text file"),
                 kTextFilter,
                 1,
                 QStringLiteral("txt"),
                 true,
                 true,
                 false,
                 {}},
      SecondCountDialog{
          QStringLiteral("Open a second observer's count"), kSecondCountFilter, 1, {}, false, false, false, {}}
{
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(QIcon(QStringLiteral(":/tallyra.png")));

    MainMenu1 = BuildMainMenu(menuBar());
    keys_ = BuildKeyActions(this);
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    guard_ = new HandlerGuard([this](const std::string &message) { ShowError(message); }, this);
    Panel1 = new ToolPanel(session_.store(), central);
    ScrollBox1 = new PictureView(session_.layers(), session_.store(), session_.figures(), *guard_, central);
    layout->addWidget(Panel1);
    layout->addWidget(ScrollBox1, 1);
    setCentralWidget(central);
    StatusBar = new StatusPanels(this);
    setStatusBar(StatusBar);
    hints_ = new MenuHints(menuBar(), StatusBar);
    tools_ = std::make_unique<PointerTools>(session_, *ScrollBox1);
    ScrollBox1->setPointerTool(tools_.get());
    session_.AddListener(this);
    // A journal's trouble is heard on its writer's thread and told on this one.
    connect(
        this, &TForm1::journalTroubleWaiting, this, [this] { session_.TellJournalTrouble(); }, Qt::QueuedConnection);
    session_.OnJournalTrouble([this] { emit journalTroubleWaiting(); });
    second_ = new SecondObserver(session_, this);
    connect(second_, &SecondObserver::matched, ScrollBox1->viewport(), qOverload<>(&QWidget::update));
    // A disagreement marked may have been settled by the edit.
    connect(second_, &SecondObserver::matched, this, [this] { ScrollBox1->setKeyed(session_.Keyed()); });
    proposals_ = new ProposalWatcher(session_, *guard_, this);
    connect(proposals_, &ProposalWatcher::progress, ScrollBox1, &PictureView::showNote);
    Panel1->chainTabOrder(ScrollBox1);

    FormCreate();
    ConnectControls();
    AboutBox = new TAboutBox(this);

    move(191, 105);
    // The design size is the client area below the menu bar.
    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    ScrollBox1->setFocus(Qt::OtherFocusReason);
    qApp->installEventFilter(this);
}

TForm1::~TForm1()
{
    qApp->removeEventFilter(this);
    // The panel, the view, the second count and the proposals listen to the
    // session, which goes with the members, before the window's children.
    // A run of proposing ends first: it tells of its end through the window.
    delete proposals_;
    delete second_;
    delete centralWidget();
    session_.RemoveListener(this);
}

void TForm1::FormCreate()
{
    ScrollBox1->setOpenHandCursor(MakeOpenHandCursor());
    tools_->handTool().setClosedHandCursor(MakeClosedHandCursor());
    setWindowTitle(QStringLiteral("[Empty] - ") + applicationTitle_);
}

void TForm1::ConnectControls()
{
    const auto bindControl = [this](auto *control, auto signal, void (TForm1::*handler)()) {
        connect(control, signal, this, guard_->Guarded([this, handler] { (this->*handler)(); }));
    };
    const auto bind = [&bindControl](QAction *action, void (TForm1::*handler)()) {
        bindControl(action, &QAction::triggered, handler);
    };
    bind(MainMenu1.FileOpenItem, &TForm1::FileOpen1Execute);
    bind(MainMenu1.FileOpenMaskItem, &TForm1::FileOpenMaskItemClick);
    bind(MainMenu1.FileOpenTextFile, &TForm1::FileOpenTextFileClick);
    bind(MainMenu1.FileSaveBitmapItem, &TForm1::FileSaveBitmap1Execute);
    bind(MainMenu1.FileSaveMaskItem, &TForm1::FileSaveMaskItemClick);
    bind(MainMenu1.FileSaveTextFile, &TForm1::FileSaveTextFileClick);
    bind(MainMenu1.FileExitItem, &TForm1::FileExit1Execute);
    bind(MainMenu1.ClearStatic, &TForm1::ClearStaticClick);
    bind(MainMenu1.ClearDynamic, &TForm1::ClearDynamicClick);
    bind(MainMenu1.HelpAboutItem, &TForm1::HelpAbout1Execute);

    bindControl(Panel1->GridCheckBox, &QCheckBox::clicked, &TForm1::GridCheckBoxClick);
    bindControl(Panel1->GridSpacingSpinEdit, &SpinEdit::changed, &TForm1::GridSpacingSpinEditChange);
    bindControl(Panel1->SizeSpinEdit, &SpinEdit::changed, &TForm1::SizeSpinEditChange);
    for (SpinEdit *spin : {Panel1->GridSpacingSpinEdit, Panel1->SizeSpinEdit})
        bindControl(spin, &SpinEdit::doneTyping, &TForm1::SpinEditDoneTyping);
    bindControl(Panel1->InvertButton, &QPushButton::clicked, &TForm1::InvertButtonClick);
    bindControl(Panel1->Tools, &SpeedButtonGroup::handClicked, &TForm1::HandSpeedButtonClick);
    bindControl(Panel1->Tools, &SpeedButtonGroup::markerClicked, &TForm1::MarkerSpeedButtonClick);
    for (MarkerClass c : kMarkerClasses)
        connect(Panel1->counter(c), &CounterEdit::clicked, this, guard_->Guarded([this, c] { CounterClick(c); }));
    bind(keys_.Undo, &TForm1::UndoExecute);
    bind(keys_.Redo, &TForm1::RedoExecute);
    bind(keys_.GiveClass, &TForm1::GiveClassExecute);
    bind(keys_.KeyList, &TForm1::KeyListExecute);
    bind(keys_.ZoomIn, &TForm1::ZoomInExecute);
    bind(keys_.ZoomOut, &TForm1::ZoomOutExecute);
    bind(keys_.ZoomToFit, &TForm1::ZoomToFitExecute);
    bind(keys_.ActualSize, &TForm1::ActualSizeExecute);
    bind(keys_.NextPicture, &TForm1::NextPictureExecute);
    bind(keys_.PreviousPicture, &TForm1::PreviousPictureExecute);
    bind(keys_.BlindCounting, &TForm1::BlindCountingExecute);
    bind(keys_.CountingFrame, &TForm1::CountingFrameExecute);
    bind(keys_.FrameSmaller, &TForm1::FrameSmallerExecute);
    bind(keys_.FrameLarger, &TForm1::FrameLargerExecute);
    bind(keys_.SecondCount, &TForm1::SecondCountExecute);
    bind(keys_.NextDisagreement, &TForm1::NextDisagreementExecute);
    bind(keys_.PreviousDisagreement, &TForm1::PreviousDisagreementExecute);
    bind(keys_.FineMarkers, &TForm1::FineMarkersExecute);
    bind(keys_.EveryPlane, &TForm1::EveryPlaneExecute);
    bind(keys_.ClassGlyphs, &TForm1::ClassGlyphsExecute);
    bind(keys_.PreviousSlice, &TForm1::PreviousSliceExecute);
    bind(keys_.NextSlice, &TForm1::NextSliceExecute);
    bind(keys_.PreviousFrame, &TForm1::PreviousFrameExecute);
    bind(keys_.NextFrame, &TForm1::NextFrameExecute);
    bind(keys_.NextChannels, &TForm1::NextChannelsExecute);
    bind(keys_.NarrowRange, &TForm1::NarrowRangeExecute);
    bind(keys_.WidenRange, &TForm1::WidenRangeExecute);
    bind(keys_.AutomaticRange, &TForm1::AutomaticRangeExecute);
    bind(keys_.Propose, &TForm1::ProposeExecute);
    bind(keys_.Accept, &TForm1::AcceptExecute);
    bind(keys_.Reject, &TForm1::RejectExecute);
    bind(keys_.AcceptField, &TForm1::AcceptFieldExecute);
    bind(keys_.CheckAudit, &TForm1::CheckAuditExecute);
    for (MarkerClass c : kMarkerClasses)
        connect(keys_.ChooseClass[ClassIndex(c)], &QAction::triggered, this,
                guard_->Guarded([this, c] { CounterClick(c); }));
    // Exactly as a click on the button: it goes down and its handler runs.
    connect(keys_.MarkerTool, &QAction::triggered, Panel1->Tools->markerButton(), &QToolButton::click);
    connect(keys_.HandTool, &QAction::triggered, Panel1->Tools->handButton(), &QToolButton::click);
    connect(
        &tools_->readout(), &PixelReadout::readout, this,
        guard_->Guarded([this](const QString &red, const QString &green, const QString &blue, const QString &position) {
            StatusBar->setPanelText(StatusPanels::Red, red);
            StatusBar->setPanelText(StatusPanels::Green, green);
            StatusBar->setPanelText(StatusPanels::Blue, blue);
            FitPositionText(position);
            StatusBar->setPanelText(StatusPanels::Position, position);
        }));
}

void TForm1::ShowError(const std::string &message)
{
    ScrollBox1->releaseCapture();
    tools_->markerDrag().endDrag();
    dialogs_.ShowError(this, applicationTitle_, QString::fromLocal8Bit(WithFullStop(message)));
}

std::optional<std::string> TForm1::ChooseFile(FileQuestion question, const std::string &proposed)
{
    // The picture dialogs lend themselves to the mask commands, with another
    // title and filter for the one question.
    std::optional<BorrowedDialog> borrowed;
    FileDialogSettings *dialog = nullptr;
    switch (question) {
    case FileQuestion::Picture:
        dialog = &OpenPictureDialog;
        break;
    case FileQuestion::Mask:
        borrowed.emplace(OpenPictureDialog, QStringLiteral("Open mask bitmap"),
                         QStringLiteral("All files (*.*)|*.*|Bitmaps (*.bmp)|*.bmp"));
        dialog = &OpenPictureDialog;
        break;
    case FileQuestion::Import:
        dialog = &OpenDialog;
        break;
    case FileQuestion::Export:
        dialog = &SaveDialog;
        break;
    case FileQuestion::SavedPicture:
        dialog = &SavePictureDialog;
        break;
    case FileQuestion::SavedMask:
        borrowed.emplace(SavePictureDialog, QStringLiteral("Save markers as a bitmap"),
                         QStringLiteral("Windows Bitmap (*.bmp)|*.bmp"));
        dialog = &SavePictureDialog;
        break;
    case FileQuestion::SecondCount:
        dialog = &SecondCountDialog;
        break;
    }
    if (!proposed.empty())
        dialog->fileName = QFile::decodeName(QByteArray::fromStdString(proposed));
    const auto path = dialogs_.RunFileDialog(this, *dialog);
    if (!path)
        return std::nullopt;
    return SystemPath(*path);
}

UnexportedAnswer TForm1::AskExport(const std::string &question)
{
    return dialogs_.AskExport(this, applicationTitle_, QString::fromLocal8Bit(question));
}

void TForm1::Tell(const std::string &message)
{
    dialogs_.ShowMessage(this, applicationTitle_, QString::fromLocal8Bit(message));
}

RestoreAnswer TForm1::AskRestore(const std::string &question)
{
    return dialogs_.AskRestore(this, applicationTitle_, QString::fromLocal8Bit(question));
}

std::optional<std::size_t> TForm1::ChooseUnfinishedCount(const std::vector<std::string> &counts)
{
    QStringList entries;
    for (const std::string &count : counts)
        entries.append(QString::fromLocal8Bit(count));
    const auto chosen = dialogs_.ChooseFromList(this, QStringLiteral("Unfinished counts"),
                                                QStringLiteral("Counts that were never exported:"), entries);
    if (!chosen)
        return std::nullopt;
    return std::size_t(*chosen);
}

void TForm1::PictureOpened(Arrival arrival)
{
    // A picture opened by name comes at 100 %; the next of a series at the
    // zoom the counter chose.
    if (arrival == Arrival::AlongSeries)
        ScrollBox1->keepScale();
    else
        ScrollBox1->resetScale();
    ScrollBox1->layersChanged();
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(session_.ImageFileName())) + QStringLiteral(" - ")
                   + applicationTitle_);
    positionRoom_ = 0;
    FormResize();
}

void TForm1::LayersChanged() { ScrollBox1->layersChanged(); }

void TForm1::PlaneChanged() { ScrollBox1->layersChanged(); }

void TForm1::GridShownChanged(bool shown)
{
    // As a click on the box does.
    Panel1->GridCheckBox->setChecked(shown);
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::CountsHiddenChanged(bool hidden) { Panel1->setCountsHidden(hidden); }

void TForm1::SecondCountChanged()
{
    ScrollBox1->setSecondCount(session_.ShownSecond());
    ScrollBox1->setKeyed(session_.Keyed());
}

void TForm1::DecisionsChanged()
{
    ScrollBox1->setProposals(session_.ShownProposals(), session_.proposalFigures());
    ScrollBox1->setKeyed(session_.Keyed());
}

void TForm1::PlaceStepped(std::int32_t x, std::int32_t y) { ScrollBox1->centreOn(QPoint(x, y)); }

void TForm1::Note(const std::string &text) { ScrollBox1->showNote(QString::fromLocal8Bit(text)); }

void TForm1::CountRestored() { Panel1->SizeSpinEdit->setValue(session_.store().PointSize()); }

void TForm1::PlaneShownChanged() { ScrollBox1->setPlane(session_.PlaneShown(), session_.EveryPlaneShown()); }

void TForm1::FileOpen1Execute() { session_.OpenImage(); }

void TForm1::OpenSeries(const std::vector<std::string> &arguments)
{
    guard_->Run([this, &arguments] {
        StartArguments start = ParseStartArguments(arguments);
        if (start.names)
            session_.GiveClassNames(std::move(*start.names));
        if (start.series.empty())
            return;
        // Started to count, the first click places a marker.
        Panel1->Tools->markerButton()->click();
        session_.OpenSeries(start.series);
    });
}

void TForm1::NextPictureExecute() { session_.MoveInSeries(1); }

void TForm1::PreviousPictureExecute() { session_.MoveInSeries(-1); }

void TForm1::BlindCountingExecute() { session_.ToggleBlindCounting(); }

void TForm1::CountingFrameExecute() { session_.ToggleCountingFrame(); }

void TForm1::FrameSmallerExecute() { session_.ShrinkFrame(); }

void TForm1::FrameLargerExecute() { session_.GrowFrame(); }

void TForm1::SecondCountExecute() { session_.ToggleSecondCount(); }

void TForm1::NextDisagreementExecute() { session_.StepDecision(1); }

void TForm1::PreviousDisagreementExecute() { session_.StepDecision(-1); }

void TForm1::ProposeExecute() { session_.Propose(tools_->markerTool().currentClass()); }

void TForm1::AcceptExecute() { session_.AcceptKey(UnderPointerNow(), ScrollBox1->wholeInView()); }

void TForm1::RejectExecute() { session_.RejectKey(UnderPointerNow(), ScrollBox1->wholeInView()); }

void TForm1::AcceptFieldExecute() { session_.AcceptField(PicturePointer(), ScrollBox1->wholeInView()); }

void TForm1::CheckAuditExecute() { session_.CheckAuditField(PicturePointer()); }

QPoint TForm1::PointerInViewport() const { return ScrollBox1->viewport()->mapFromGlobal(QCursor::pos()); }

UnderPointer TForm1::UnderPointerNow() const
{
    const QPoint pointer = PointerInViewport();
    return {ScrollBox1->ringAt(pointer), ScrollBox1->disagreementAt(pointer)};
}

std::optional<std::pair<std::int32_t, std::int32_t>> TForm1::PicturePointer() const
{
    const QPoint pointer = PointerInViewport();
    if (!ScrollBox1->viewport()->rect().contains(pointer))
        return std::nullopt;
    const QPoint at = ScrollBox1->toImage(pointer);
    return std::pair(std::int32_t(at.x()), std::int32_t(at.y()));
}

void TForm1::FineMarkersExecute() { ScrollBox1->setFineMarkers(!ScrollBox1->fineMarkers()); }

void TForm1::EveryPlaneExecute() { session_.ToggleEveryPlane(); }

void TForm1::ClassGlyphsExecute() { ScrollBox1->setClassGlyphs(!ScrollBox1->classGlyphs()); }

void TForm1::PreviousSliceExecute() { session_.StepPlane(PlaneAxis::Z, -1); }

void TForm1::NextSliceExecute() { session_.StepPlane(PlaneAxis::Z, 1); }

void TForm1::PreviousFrameExecute() { session_.StepPlane(PlaneAxis::T, -1); }

void TForm1::NextFrameExecute() { session_.StepPlane(PlaneAxis::T, 1); }

void TForm1::NextChannelsExecute() { session_.NextChannels(); }

void TForm1::NarrowRangeExecute() { session_.NarrowDisplayRange(); }

void TForm1::WidenRangeExecute() { session_.WidenDisplayRange(); }

void TForm1::AutomaticRangeExecute() { session_.AutomaticDisplayRange(); }

void TForm1::FileOpenMaskItemClick() { session_.OpenMaskBitmap(); }

void TForm1::FileOpenTextFileClick() { session_.ImportMarkersFromText(); }

void TForm1::FileSaveTextFileClick() { session_.ExportMarkersToText(); }

void TForm1::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    guard_->Run([this, &mayClose] { mayClose = session_.MayDiscardMarkers(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::FileSaveBitmap1Execute() { session_.SavePicture(); }

void TForm1::FileSaveMaskItemClick() { session_.SaveMarkerMask(); }

void TForm1::FileExit1Execute() { close(); }

void TForm1::ClearStaticClick() { session_.ClearStaticMarkers(); }

void TForm1::ClearDynamicClick() { session_.ClearDynamicMarkers(); }

void TForm1::UndoExecute() { session_.Undo(); }

void TForm1::RedoExecute() { session_.Redo(); }

void TForm1::GiveClassExecute()
{
    if (const auto marker = ScrollBox1->markerAt(PointerInViewport()))
        session_.GiveClass(*marker, tools_->markerTool().currentClass());
}

QPoint TForm1::ZoomAnchor() const
{
    const QPoint pointer = PointerInViewport();
    return ScrollBox1->viewport()->rect().contains(pointer) ? pointer : ScrollBox1->viewport()->rect().center();
}

void TForm1::ZoomInExecute() { ScrollBox1->setScale(ScrollBox1->scale().ZoomedIn(), ZoomAnchor()); }

void TForm1::ZoomOutExecute() { ScrollBox1->setScale(ScrollBox1->scale().ZoomedOut(), ZoomAnchor()); }

void TForm1::ZoomToFitExecute() { ScrollBox1->zoomToFit(); }

void TForm1::ActualSizeExecute() { ScrollBox1->setScale(ViewScale(), ZoomAnchor()); }

bool TForm1::SpaceKey(const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Space || key.modifiers() != Qt::NoModifier)
        return false;
    if (key.isAutoRepeat())
        return true;
    if (key.type() == QEvent::KeyPress && !ScrollBox1->panLayerShown()) {
        spaceLentHand_ = true;
        Panel1->Tools->handButton()->click();
    } else if (key.type() == QEvent::KeyRelease && spaceLentHand_) {
        spaceLentHand_ = false;
        Panel1->Tools->markerButton()->click();
    }
    return true;
}

void TForm1::KeyListExecute()
{
    KeyList list(session_.Names(), this);
    list.exec();
}

void TForm1::HelpAbout1Execute() { AboutBox->exec(); }

void TForm1::GridCheckBoxClick()
{
    session_.SetGridShown(Panel1->GridCheckBox->isChecked());
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::GridSpacingSpinEditChange() { session_.SetGridSpacing(Panel1->GridSpacingSpinEdit->value()); }

void TForm1::SizeSpinEditChange()
{
    session_.store().ResizeAll(Panel1->SizeSpinEdit->value());
    // Leaving the spin edit makes it correct an out-of-range value, which
    // runs this handler once more, nested, with the corrected size.
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::SpinEditDoneTyping()
{
    // Class and tool keys then reach their shortcuts again, not the edit;
    // leaving it brings a typed value into range.
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::InvertButtonClick()
{
    session_.InvertPhoto();
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::CounterClick(MarkerClass markerClass)
{
    const MarkerClass old = tools_->markerTool().currentClass();
    tools_->markerTool().setCurrentClass(markerClass);
    session_.ClassChosen(markerClass);
    if (old == markerClass)
        return;
    Panel1->counter(old)->setBold(false);
    Panel1->counter(markerClass)->setBold(true);
}

void TForm1::HandSpeedButtonClick()
{
    ScrollBox1->setPanLayerShown(true);
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::MarkerSpeedButtonClick()
{
    ScrollBox1->setPanLayerShown(false);
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::FormResize() { StatusBar->setFirstPanelWidth(std::max(0, width() - 250 - positionRoom_)); }

void TForm1::FitPositionText(const QString &text)
{
    // Other pictures keep the panels as they are laid out.
    if (!session_.Stack())
        return;
    const QRect panel = StatusBar->panelRect(StatusPanels::Position);
    // The indent and the bevels either side of the text, and a few digits
    // more, so that the panels do not move again with the next digit.
    const int wanted = StatusBar->fontMetrics().horizontalAdvance(text + QStringLiteral("0000")) + 8;
    // No more than the hint panel has to give, in a narrow window.
    const int taken = std::min(wanted - panel.width(), StatusBar->firstPanelWidth());
    if (taken <= 0)
        return;
    positionRoom_ += taken;
    FormResize();
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    // A line edit claims Ctrl+E as "end of line"; the menu's shortcuts work
    // wherever the focus is in the window. Left unaccepted, the key goes on
    // to the shortcut.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this
        && IsMenuShortcut(menuBar(), *static_cast<QKeyEvent *>(event)))
        return true;
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched == ScrollBox1) {
        bool taken = false;
        guard_->Run([&] { taken = SpaceKey(*static_cast<QKeyEvent *>(event)); });
        if (taken)
            return true;
    }
    // The wheel belongs to the focused control, wherever the pointer is, and
    // only the view reacts to it.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        if (ScrollBox1->hasFocus()) {
            const auto &wheel = *static_cast<QWheelEvent *>(event);
            guard_->Run([this, &wheel] { ScrollBox1->wheel(wheel); });
        }
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
