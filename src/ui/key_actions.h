#pragma once

#include "markers/marker_class.h"

#include <QAction>

#include <array>

// The keys that work beside the menu: window-wide shortcuts without a menu
// entry or a control of their own. Plain letters, digits and punctuation,
// and Ctrl+Z, stay with a text field that has the focus.
struct KeyActions {
    QAction *Undo = nullptr;
    QAction *Redo = nullptr;
    std::array<QAction *, 4> ChooseClass{};
    QAction *MarkerTool = nullptr;
    QAction *HandTool = nullptr;
    QAction *GiveClass = nullptr;
    QAction *ZoomIn = nullptr;
    QAction *ZoomOut = nullptr;
    QAction *ZoomToFit = nullptr;
    QAction *ActualSize = nullptr;
    QAction *KeyList = nullptr;
    QAction *NextPicture = nullptr;
    QAction *PreviousPicture = nullptr;
    QAction *BlindCounting = nullptr;
    QAction *CountingFrame = nullptr;
    QAction *FrameSmaller = nullptr;
    QAction *FrameLarger = nullptr;
    QAction *SecondCount = nullptr;
    QAction *NextDisagreement = nullptr;
    QAction *PreviousDisagreement = nullptr;
    QAction *FineMarkers = nullptr;
    QAction *EveryPlane = nullptr;
    QAction *ClassGlyphs = nullptr;
    QAction *PreviousSlice = nullptr;
    QAction *NextSlice = nullptr;
    QAction *PreviousFrame = nullptr;
    QAction *NextFrame = nullptr;
    QAction *NextChannels = nullptr;
    QAction *NarrowRange = nullptr;
    QAction *WidenRange = nullptr;
    QAction *AutomaticRange = nullptr;
    QAction *Propose = nullptr;
    QAction *Accept = nullptr;
    QAction *Reject = nullptr;
    QAction *AcceptField = nullptr;
    QAction *CheckAudit = nullptr;
};

KeyActions BuildKeyActions(QWidget *window);
