#pragma once

#include "markers/marker_figure.h"
#include "markers/marker_history.h"
#include "markers/marker_store.h"
#include "series/picture_series.h"
#include "layers/layer_stack.h"
#include "ui/dialogs.h"
#include "ui/key_actions.h"
#include "ui/main_menu.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class HandlerGuard;
class SecondObserver;
class PictureView;
class MenuHints;
class PointerTools;
class StatusPanels;
class TAboutBox;
class ToolPanel;

// The main window: a frame that wires the tool panel, the view, the menu and
// the dialogs to the core. Every handler runs guarded, so that an error it
// raises ends the handler and is shown in the error box.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    TForm1(const QString &applicationTitle, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm1() override;

    const QString &applicationTitle() const { return applicationTitle_; }
    // The full path of the picture last opened, as the system's bytes.
    const std::string &ImageFileName() const { return imageFileName_; }
    const tallyra::PictureSeries &series() const { return series_; }

    // Opens the picture the program was started with and its count, the
    // pictures named or those of the folder named forming the series. A bad
    // argument shows its error, and the window stays empty.
    void OpenSeries(const std::vector<std::string> &arguments);

    const tallyra::MarkerStore &store() const { return store_; }
    const tallyra::MarkerHistory &history() const { return history_; }
    const tallyra::LayerStack &layers() const { return layers_; }
    PictureView *view() const { return ScrollBox1; }
    ToolPanel *panel() const { return Panel1; }
    StatusPanels *statusPanels() const { return StatusBar; }
    PointerTools *tools() const { return tools_.get(); }

public slots:
    void FileOpen1Execute();
    void FileOpenMaskItemClick();
    void FileOpenTextFileClick();
    void FileSaveBitmap1Execute();
    void FileSaveMaskItemClick();
    void FileSaveTextFileClick();
    void FileExit1Execute();
    void ClearStaticClick();
    void ClearDynamicClick();
    void HelpAbout1Execute();
    void GridCheckBoxClick();
    void GridSpacingSpinEditChange();
    void SizeSpinEditChange();
    void SpinEditDoneTyping();
    void InvertButtonClick();
    void CounterClick(tallyra::MarkerClass markerClass);
    void HandSpeedButtonClick();
    void MarkerSpeedButtonClick();
    void UndoExecute();
    void RedoExecute();
    void GiveClassExecute();
    void KeyListExecute();
    void ZoomInExecute();
    void ZoomOutExecute();
    void ZoomToFitExecute();
    void ActualSizeExecute();
    void NextPictureExecute();
    void PreviousPictureExecute();
    void BlindCountingExecute();
    void CountingFrameExecute();
    void FrameSmallerExecute();
    void FrameLargerExecute();
    void SecondCountExecute();
    void NextDisagreementExecute();
    void PreviousDisagreementExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FormCreate();
    void FormResize();
    void ShowError(const std::string &message);
    // Whether markers not exported since the last export may go: asks when
    // there are such markers, and exports them if the user says so.
    bool MayDiscardMarkers();
    // Whether a file was written.
    bool ExportMarkersToText();
    // The name the export dialog proposes: the shown picture's count file
    // while counting a series, else none, and the dialog keeps its own.
    std::string ProposedExport() const;
    // How a picture comes into the view: at 100 %, or at the zoom of the
    // picture it follows.
    enum class Zoom { ActualSize, AsBefore };
    // Makes the picture at `path` the photo, as the open command does.
    void LoadPicture(const std::string &path, Zoom zoom);
    // Goes `step` pictures along the series, asking first for markers not
    // exported, and brings the count beside the new picture with it.
    void MoveInSeries(int step);
    void OpenSeriesPicture(std::size_t index, Zoom zoom);
    // The viewport point a zoom keeps in place: the pointer's, when it is
    // over the view, else the view's centre.
    QPoint ZoomAnchor() const;
    // Space held over the view lends the hand tool; its release gives the
    // marker tool back if that was the one in use.
    bool SpaceKey(const QKeyEvent &key);
    void ConnectControls();
    void SaveMaskUntilWritten(const QString &firstPath);
    // Ticks or clears the grid's box as a click on it does.
    void SetGridShown(bool shown);
    // Names the counting frame's size in the read-out.
    void ShowFrameNote();
    void HideSecondCount();
    // Centres the next (1) or previous (-1) disagreement with the second count.
    void StepDisagreement(int step);

    QString applicationTitle_;
    Dialogs &dialogs_;
    HandlerGuard *guard_;

    tallyra::LayerStack layers_;
    tallyra::MarkerStore store_;
    tallyra::MarkerHistory history_;
    tallyra::MarkerFigureCache figures_;
    std::string imageFileName_;
    tallyra::PictureSeries series_;
    // Where the series keys go on from: the picture shown, or the one that
    // last failed to open.
    std::filesystem::path seriesPlace_;
    // Whether the counts go beside the pictures: the program was started
    // with pictures, or the series keys have moved.
    bool countsBesidePictures_ = false;

    FileDialogSettings OpenPictureDialog;
    FileDialogSettings SavePictureDialog;
    FileDialogSettings OpenDialog;
    FileDialogSettings SaveDialog;
    FileDialogSettings SecondCountDialog;

    MainMenu MainMenu1;
    KeyActions keys_;
    bool spaceLentHand_ = false;
    // Blind counting hides every count the window shows, so that an
    // observer cannot anchor on the running total.
    bool countsHidden_ = false;
    // Whether the counting frame showed the grid, to hide it with the frame.
    bool frameShowedGrid_ = false;
    ToolPanel *Panel1;
    PictureView *ScrollBox1;
    StatusPanels *StatusBar;
    std::unique_ptr<PointerTools> tools_;
    SecondObserver *second_;
    MenuHints *hints_;
    TAboutBox *AboutBox;
};
