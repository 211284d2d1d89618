#include "ui/unit1.h"

#include "base/control_values.h"
#include "base/error.h"
#include "base/file_extension.h"
#include "markers/marker_text_file.h"
#include "series/count_file.h"
#include "series/picture_series.h"
#include "marker_formats/marker_file_reading.h"
#include "layers/picture_commands.h"
#include "export/save_commands.h"
#include "ui/about.h"
#include "ui/counter_edit.h"
#include "ui/cursors.h"
#include "ui/handler_guard.h"
#include "ui/key_list.h"
#include "ui/menu_hints.h"
#include "ui/picture_view.h"
#include "ui/pointer_tools.h"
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
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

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
    : QMainWindow(parent), applicationTitle_(applicationTitle), dialogs_(dialogs), layers_(GridSpacingValues::kStart),
      history_(store_), OpenPictureDialog{QStringLiteral("Open image"), kPictureFilter, 2, {}, false, false, true, {}},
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
    Panel1 = new ToolPanel(store_, central);
    ScrollBox1 = new PictureView(layers_, store_, figures_, *guard_, central);
    layout->addWidget(Panel1);
    layout->addWidget(ScrollBox1, 1);
    setCentralWidget(central);
    StatusBar = new StatusPanels(this);
    setStatusBar(StatusBar);
    hints_ = new MenuHints(menuBar(), StatusBar);
    tools_ = std::make_unique<PointerTools>(layers_, store_, history_, *ScrollBox1);
    ScrollBox1->setPointerTool(tools_.get());
    second_ = new SecondObserver(store_, this);
    connect(second_, &SecondObserver::matched, ScrollBox1->viewport(), qOverload<>(&QWidget::update));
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
    // The panel, the view and the second count listen to the store, which
    // goes with the members, before the window's children.
    delete second_;
    delete centralWidget();
}

void TForm1::FormCreate()
{
    store_.SetBounds(layers_.width(), layers_.height());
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
            StatusBar->setPanelText(StatusPanels::Position, position);
        }));
}

void TForm1::ShowError(const std::string &message)
{
    ScrollBox1->releaseCapture();
    tools_->markerDrag().endDrag();
    dialogs_.ShowError(this, applicationTitle_, QString::fromLocal8Bit(WithFullStop(message)));
}

void TForm1::FileOpen1Execute()
{
    if (!MayDiscardMarkers())
        return;
    const auto path = dialogs_.RunFileDialog(this, OpenPictureDialog);
    if (!path)
        return;
    const std::string name = SystemPath(*path);
    LoadPicture(name, Zoom::ActualSize);
    seriesPlace_ = name;
    // The folder of the picture opened last is the series that Ctrl+Page
    // Down and Up go through; one that cannot be listed leaves none.
    try {
        series_ = PictureSeries::OfFolder(std::filesystem::path(name).parent_path());
    } catch (const Error &) {
        series_ = PictureSeries();
    }
}

void TForm1::LoadPicture(const std::string &path, Zoom zoom)
{
    OpenPicture(path, Panel1->GridSpacingSpinEdit->value(), layers_, store_);
    // Named only once loaded, so that a failed open leaves the exported
    // marker files naming the picture that is shown.
    imageFileName_ = path;
    // The steps so far were of the old picture's markers, and a second
    // count was of the old picture.
    history_.Clear();
    HideSecondCount();
    // A picture opened by name comes at 100 %; the next of a series at the
    // zoom the counter chose, so that a series fitted to the view stays so.
    if (zoom == Zoom::AsBefore)
        ScrollBox1->keepScale();
    else
        ScrollBox1->resetScale();
    ScrollBox1->layersChanged();
    setWindowTitle(QFile::decodeName(QByteArray::fromStdString(path)) + QStringLiteral(" - ") + applicationTitle_);
}

void TForm1::OpenSeries(const std::vector<std::string> &arguments)
{
    // Started to count, the first click places a marker.
    Panel1->Tools->markerButton()->click();
    countsBesidePictures_ = true;
    guard_->Run([this, &arguments] {
        const SeriesStart start = SeriesFromArguments(arguments);
        series_ = start.series;
        OpenSeriesPicture(start.first, Zoom::ActualSize);
    });
}

void TForm1::NextPictureExecute() { MoveInSeries(1); }

void TForm1::PreviousPictureExecute() { MoveInSeries(-1); }

void TForm1::BlindCountingExecute()
{
    countsHidden_ = !countsHidden_;
    Panel1->setCountsHidden(countsHidden_);
    ScrollBox1->setCountsHidden(countsHidden_);
    ScrollBox1->showNote(countsHidden_ ? QStringLiteral("Blind counting: the counts are hidden")
                                       : QStringLiteral("The counts are shown"));
}

void TForm1::CountingFrameExecute()
{
    FrameLayer &frame = layers_.Frame();
    if (frame.Shown()) {
        frame.SetShown(false);
        if (frameShowedGrid_)
            SetGridShown(false);
        frameShowedGrid_ = false;
        ScrollBox1->layersChanged();
        ScrollBox1->showNote(QStringLiteral("The counting frame is hidden"));
        return;
    }
    frameShowedGrid_ = !Panel1->GridCheckBox->isChecked();
    if (frameShowedGrid_)
        SetGridShown(true);
    frame.SetShown(true);
    ScrollBox1->layersChanged();
    ShowFrameNote();
}

void TForm1::FrameSmallerExecute()
{
    if (layers_.Frame().Shrink() && layers_.FrameDrawn())
        ScrollBox1->layersChanged();
    ShowFrameNote();
}

void TForm1::FrameLargerExecute()
{
    if (layers_.Frame().Grow() && layers_.FrameDrawn())
        ScrollBox1->layersChanged();
    ShowFrameNote();
}

void TForm1::ShowFrameNote()
{
    const CountingFrame frame = layers_.Frame().FrameFor(layers_.Grid().DrawnGridSpacing());
    const QLocale english(QLocale::English);
    ScrollBox1->showNote(QStringLiteral("frame %1 × %2 px, %3 % of the field")
                             .arg(frame.Width())
                             .arg(frame.Height())
                             .arg(english.toString(frame.AreaFraction() * 100, 'g', 3)));
}

void TForm1::SecondCountExecute()
{
    if (second_->shown()) {
        HideSecondCount();
        ScrollBox1->showNote(QStringLiteral("The second count is hidden"));
        return;
    }
    const auto path = dialogs_.RunFileDialog(this, SecondCountDialog);
    if (!path)
        return;
    const std::string name = SystemPath(*path);
    MarkerReading reading;
    // A project of many pictures gives the count of the one shown.
    if (!imageFileName_.empty())
        reading.picture = imageFileName_;
    std::vector<MarkerLine> lines;
    try {
        lines = ReadMarkerFile(name, reading).markers;
    } catch (const Error &e) {
        throw Error(name + ": " + e.what());
    }
    second_->show(std::move(lines), QFileInfo(*path).fileName());
    ScrollBox1->setSecondCount(second_->count());
    ScrollBox1->showNote(second_->summary(countsHidden_));
}

void TForm1::HideSecondCount()
{
    ScrollBox1->setSecondCount(nullptr);
    second_->hide();
}

void TForm1::NextDisagreementExecute() { StepDisagreement(1); }

void TForm1::PreviousDisagreementExecute() { StepDisagreement(-1); }

void TForm1::StepDisagreement(int step)
{
    if (!second_->shown()) {
        ScrollBox1->showNote(QStringLiteral("No second count: O opens one"));
        return;
    }
    second_->settle();
    const auto at = second_->step(step);
    if (!at) {
        ScrollBox1->showNote(QStringLiteral("No disagreement"));
        return;
    }
    ScrollBox1->centreOn(QPoint(at->x, at->y));
    ScrollBox1->showNote(second_->stepNote(*at, countsHidden_));
}

void TForm1::SetGridShown(bool shown)
{
    Panel1->GridCheckBox->setChecked(shown);
    GridCheckBoxClick();
}

void TForm1::MoveInSeries(int step)
{
    if (series_.empty()) {
        ScrollBox1->showNote(QStringLiteral("No series: open a picture first"));
        return;
    }
    const auto target = series_.Step(seriesPlace_, step);
    if (!target) {
        ScrollBox1->showNote(step > 0 ? QStringLiteral("The last picture of the series")
                                      : QStringLiteral("The first picture of the series"));
        return;
    }
    countsBesidePictures_ = true;
    if (MayDiscardMarkers())
        OpenSeriesPicture(*target, Zoom::AsBefore);
}

void TForm1::OpenSeriesPicture(std::size_t index, Zoom zoom)
{
    const std::filesystem::path &picture = series_.at(index);
    // Set before the picture is read: the keys then go on past a picture
    // that cannot be read instead of trying it again and again.
    seriesPlace_ = picture;
    LoadPicture(picture.string(), zoom);
    const CountFile count = CountFileOf(picture);
    QString state = QStringLiteral("not counted yet");
    if (count.counted) {
        // A count read as it was saved leaves nothing to export and nothing
        // to undo; one that did not fit the picture stays to be exported.
        if (ImportMarkers(count.path.string(), store_))
            history_.Clear();
        const int markers = store_.MarkerCount();
        const QString countName = QFile::decodeName(QByteArray::fromStdString(count.path.filename().string()));
        state = countsHidden_
                    ? QStringLiteral("counted in %1").arg(countName)
                    : QStringLiteral("%1 %2 from %3")
                          .arg(QLocale(QLocale::English).toString(markers),
                               markers == 1 ? QStringLiteral("marker") : QStringLiteral("markers"), countName);
    } else if (!count.passedOver.empty()) {
        // A notes file, or the count of another picture of the same name.
        state = QStringLiteral("%1 beside the picture is not its count: left alone")
                    .arg(QFile::decodeName(QByteArray::fromStdString(count.passedOver.filename().string())));
    }
    ScrollBox1->showNote(QStringLiteral("%1 / %2 · %3 · %4")
                             .arg(index + 1)
                             .arg(series_.size())
                             .arg(QFile::decodeName(QByteArray::fromStdString(picture.filename().string())), state));
}

void TForm1::FileOpenMaskItemClick()
{
    const BorrowedDialog borrowed(OpenPictureDialog, QStringLiteral("Open mask bitmap"),
                                  QStringLiteral("All files (*.*)|*.*|Bitmaps (*.bmp)|*.bmp"));
    const auto path = dialogs_.RunFileDialog(this, OpenPictureDialog);
    if (path && OpenMask(SystemPath(*path), layers_))
        ScrollBox1->layersChanged();
}

void TForm1::FileOpenTextFileClick()
{
    const auto path = dialogs_.RunFileDialog(this, OpenDialog);
    if (!path)
        return;
    // Yesterday's export read back into an empty store holds nothing that
    // its file does not keep.
    if (ImportMarkers(SystemPath(*path), store_))
        history_.MarkClean();
}

void TForm1::FileSaveTextFileClick() { ExportMarkersToText(); }

std::string TForm1::ProposedExport() const
{
    if (!countsBesidePictures_ || imageFileName_.empty())
        return {};
    const CountFile count = CountFileOf(imageFileName_);
    // With every name beside the picture taken by other files, the dialog
    // opens in the picture's folder with no name.
    return (count.path.empty() ? std::filesystem::path(imageFileName_).parent_path() / "" : count.path).string();
}

bool TForm1::ExportMarkersToText()
{
    // The name confirmed last may be the count of the picture before.
    if (const std::string proposed = ProposedExport(); !proposed.empty())
        SaveDialog.fileName = QFile::decodeName(QByteArray::fromStdString(proposed));
    const auto path = dialogs_.RunFileDialog(this, SaveDialog);
    if (!path)
        return false;
    ExportMarkers(SystemPath(*path), imageFileName_, store_);
    history_.MarkClean();
    return true;
}

bool TForm1::MayDiscardMarkers()
{
    if (!history_.IsDirty())
        return true;
    switch (dialogs_.AskExport(this, applicationTitle_,
                               QStringLiteral("The markers have not been exported. Export them now?"))) {
    case UnexportedAnswer::Export:
        // A failed export raises its error past here: the handler asking
        // ends, and the markers stay.
        return ExportMarkersToText();
    case UnexportedAnswer::Discard:
        return true;
    case UnexportedAnswer::Cancel:
        break;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    bool mayClose = false;
    guard_->Run([this, &mayClose] { mayClose = MayDiscardMarkers(); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void TForm1::FileSaveBitmap1Execute()
{
    const auto path = dialogs_.RunFileDialog(this, SavePictureDialog);
    if (path)
        SaveImage(Scene{layers_, store_, figures_}, SystemPath(*path));
}

void TForm1::FileSaveMaskItemClick()
{
    const BorrowedDialog borrowed(SavePictureDialog, QStringLiteral("Save markers as a bitmap"),
                                  QStringLiteral("Windows Bitmap (*.bmp)|*.bmp"));
    const auto path = dialogs_.RunFileDialog(this, SavePictureDialog);
    if (path)
        SaveMaskUntilWritten(*path);
}

void TForm1::SaveMaskUntilWritten(const QString &firstPath)
{
    // A mask is always a bitmap: other names bring the message and the
    // dialog back until a ".bmp" name is chosen.
    QString path = firstPath;
    std::string extension = UpperExtension(SystemPath(path));
    while (extension != ".BMP") {
        dialogs_.ShowMessage(this, applicationTitle_,
                             QStringLiteral("Can not save mask to a ") + QString::fromLocal8Bit(extension.c_str())
                                 + QStringLiteral(" file"));
        if (const auto next = dialogs_.RunFileDialog(this, SavePictureDialog)) {
            path = *next;
            extension = UpperExtension(SystemPath(path));
        }
    }
    SaveMask(Scene{layers_, store_, figures_}, SystemPath(path));
}

void TForm1::FileExit1Execute() { close(); }

void TForm1::ClearStaticClick()
{
    layers_.ClearStatic();
    ScrollBox1->layersChanged();
}

void TForm1::ClearDynamicClick() { store_.ClearMarkers(); }

void TForm1::UndoExecute() { history_.Undo(); }

void TForm1::RedoExecute() { history_.Redo(); }

void TForm1::GiveClassExecute()
{
    const QPoint pointer = ScrollBox1->viewport()->mapFromGlobal(QCursor::pos());
    if (const auto marker = ScrollBox1->markerAt(pointer))
        store_.SetMarkerClass(*marker, tools_->markerTool().currentClass());
}

QPoint TForm1::ZoomAnchor() const
{
    const QPoint pointer = ScrollBox1->viewport()->mapFromGlobal(QCursor::pos());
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
    KeyList list(this);
    list.exec();
}

void TForm1::HelpAbout1Execute() { AboutBox->exec(); }

void TForm1::GridCheckBoxClick()
{
    layers_.SetGridShown(Panel1->GridCheckBox->isChecked());
    // The frame lies in the grid's fields and goes with it.
    if (!layers_.GridShown()) {
        layers_.Frame().SetShown(false);
        frameShowedGrid_ = false;
    }
    layers_.Grid().ApplyToggledSpacing(Panel1->GridSpacingSpinEdit->value());
    ScrollBox1->layersChanged();
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::GridSpacingSpinEditChange()
{
    if (!Panel1->GridCheckBox->isChecked())
        return;
    if (layers_.Grid().ApplyEditedSpacing(Panel1->GridSpacingSpinEdit->value()))
        ScrollBox1->layersChanged();
}

void TForm1::SizeSpinEditChange()
{
    store_.ResizeAll(Panel1->SizeSpinEdit->value());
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
    layers_.InvertPhoto();
    ScrollBox1->layersChanged();
    ScrollBox1->setFocus(Qt::OtherFocusReason);
}

void TForm1::CounterClick(MarkerClass markerClass)
{
    const MarkerClass old = tools_->markerTool().currentClass();
    tools_->markerTool().setCurrentClass(markerClass);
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

void TForm1::FormResize() { StatusBar->setFirstPanelWidth(std::max(0, width() - 250)); }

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
