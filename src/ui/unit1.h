#pragma once

#include "session/counting_session.h"
#include "ui/dialogs.h"
#include "ui/key_actions.h"
#include "ui/main_menu.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class HandlerGuard;
class SecondObserver;
class PictureView;
class MenuHints;
class PointerTools;
class ProposalWatcher;
class StatusPanels;
class TAboutBox;
class ToolPanel;

// The main window: a frame that wires the tool panel, the view, the menu and
// the dialogs to the counting session. Every handler runs guarded, so that
// an error it raises ends the handler and is shown in the error box.
class TForm1 : public QMainWindow, private tallyra::SessionPrompts, private tallyra::CountingSessionListener {
    Q_OBJECT

public:
    TForm1(const QString &applicationTitle, Dialogs &dialogs, QWidget *parent = nullptr);
    ~TForm1() override;

    const QString &applicationTitle() const { return applicationTitle_; }
    // The full path of the picture last opened, as the system's bytes.
    const std::string &ImageFileName() const { return session_.ImageFileName(); }

    // Takes the start arguments: the lab's class names (--class-names), and
    // the picture to open with its count, the pictures named or those of the
    // folder named forming the series. A bad argument shows its error, and
    // the window stays empty.
    void OpenSeries(const std::vector<std::string> &arguments);

    const tallyra::CountingSession &session() const { return session_; }
    // For the keys of a stack, which move the plane shown.
    tallyra::CountingSession &session() { return session_; }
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
    void FineMarkersExecute();
    void EveryPlaneExecute();
    void ClassGlyphsExecute();
    void PreviousSliceExecute();
    void NextSliceExecute();
    void PreviousFrameExecute();
    void NextFrameExecute();
    void NextChannelsExecute();
    void NarrowRangeExecute();
    void WidenRangeExecute();
    void AutomaticRangeExecute();
    void ProposeExecute();
    void AcceptExecute();
    void RejectExecute();
    void AcceptFieldExecute();
    void CheckAuditExecute();

signals:
    // Raised on the journal's writer thread.
    void journalTroubleWaiting();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::optional<std::string> ChooseFile(tallyra::FileQuestion question, const std::string &proposed) override;
    tallyra::UnexportedAnswer AskExport(const std::string &question) override;
    void Tell(const std::string &message) override;
    tallyra::RestoreAnswer AskRestore(const std::string &question) override;
    std::optional<std::size_t> ChooseUnfinishedCount(const std::vector<std::string> &counts) override;

    void PictureOpened(tallyra::Arrival arrival) override;
    void LayersChanged() override;
    void PlaneChanged() override;
    void GridShownChanged(bool shown) override;
    void CountsHiddenChanged(bool hidden) override;
    void SecondCountChanged() override;
    void PlaceStepped(std::int32_t x, std::int32_t y) override;
    void Note(const std::string &text) override;
    void CountRestored() override;
    void PlaneShownChanged() override;
    void DecisionsChanged() override;

    void FormCreate();
    void FormResize();
    // Widens the position panel, taking the room from the hint panel, where
    // its text is longer than the panel: a stack's samples or a pixel size
    // beside the position.
    void FitPositionText(const QString &text);
    void ShowError(const std::string &message);
    // The viewport point a zoom keeps in place: the pointer's, when it is
    // over the view, else the view's centre.
    QPoint ZoomAnchor() const;
    // The viewport point of the pointer, and the picture pixel under it
    // when it is over the viewport.
    QPoint PointerInViewport() const;
    // What the A and X keys find under the pointer.
    tallyra::UnderPointer UnderPointerNow() const;
    std::optional<std::pair<std::int32_t, std::int32_t>> PicturePointer() const;
    // Space held over the view lends the hand tool; its release gives the
    // marker tool back if that was the one in use.
    bool SpaceKey(const QKeyEvent &key);
    void ConnectControls();

    QString applicationTitle_;
    Dialogs &dialogs_;
    HandlerGuard *guard_;
    tallyra::CountingSession session_;

    FileDialogSettings OpenPictureDialog;
    FileDialogSettings SavePictureDialog;
    FileDialogSettings OpenDialog;
    FileDialogSettings SaveDialog;
    FileDialogSettings SecondCountDialog;

    MainMenu MainMenu1;
    KeyActions keys_;
    bool spaceLentHand_ = false;
    // The room the position panel takes beyond its own, for a picture whose
    // position says more than "x,y".
    int positionRoom_ = 0;
    ToolPanel *Panel1;
    PictureView *ScrollBox1;
    StatusPanels *StatusBar;
    std::unique_ptr<PointerTools> tools_;
    SecondObserver *second_;
    ProposalWatcher *proposals_;
    MenuHints *hints_;
    TAboutBox *AboutBox;
};
