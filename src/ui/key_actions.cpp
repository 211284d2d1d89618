#include "ui/key_actions.h"

#include <QWidget>

using namespace tallyra;

namespace {

QAction *AddKeys(QWidget *window, const char *name, const QList<QKeySequence> &keys)
{
    auto *action = new QAction(window);
    action->setObjectName(QLatin1String(name));
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    window->addAction(action);
    return action;
}

QKeySequence Keys(const char *text) { return QKeySequence(QLatin1String(text)); }

} // namespace

KeyActions BuildKeyActions(QWidget *window)
{
    KeyActions k;
    k.Undo = AddKeys(window, "UndoKey", {Keys("Ctrl+Z")});
    k.Redo = AddKeys(window, "RedoKey", {Keys("Ctrl+Y"), Keys("Ctrl+Shift+Z")});
    const std::array<const char *, 4> classKeys{"1", "2", "3", "4"};
    const std::array<const char *, 4> classNames{"ClassRKey", "ClassGKey", "ClassBKey", "ClassKKey"};
    for (MarkerClass c : kMarkerClasses) {
        const int i = ClassIndex(c);
        k.ChooseClass[i] = AddKeys(window, classNames[i], {Keys(classKeys[i])});
    }
    k.MarkerTool = AddKeys(window, "MarkerToolKey", {Keys("M")});
    k.HandTool = AddKeys(window, "HandToolKey", {Keys("H")});
    k.GiveClass = AddKeys(window, "GiveClassKey", {Keys("C")});
    // Plus sits on the shifted "=" of many keyboards, and comes with Shift.
    k.ZoomIn = AddKeys(window, "ZoomInKey", {Keys("Ctrl++"), Keys("Ctrl+="), Keys("Ctrl+Shift++")});
    k.ZoomOut = AddKeys(window, "ZoomOutKey", {Keys("Ctrl+-")});
    k.ZoomToFit = AddKeys(window, "ZoomToFitKey", {Keys("Ctrl+0")});
    k.ActualSize = AddKeys(window, "ActualSizeKey", {Keys("Ctrl+1")});
    k.KeyList = AddKeys(window, "KeyListKey", {Keys("F1")});
    k.NextPicture = AddKeys(window, "NextPictureKey", {Keys("Ctrl+PgDown")});
    k.PreviousPicture = AddKeys(window, "PreviousPictureKey", {Keys("Ctrl+PgUp")});
    k.BlindCounting = AddKeys(window, "BlindCountingKey", {Keys("B")});
    k.CountingFrame = AddKeys(window, "CountingFrameKey", {Keys("F")});
    k.FrameSmaller = AddKeys(window, "FrameSmallerKey", {Keys("[")});
    k.FrameLarger = AddKeys(window, "FrameLargerKey", {Keys("]")});
    k.SecondCount = AddKeys(window, "SecondCountKey", {Keys("O")});
    k.NextDisagreement = AddKeys(window, "NextDisagreementKey", {Keys("N")});
    k.PreviousDisagreement = AddKeys(window, "PreviousDisagreementKey", {Keys("Shift+N")});
    k.FineMarkers = AddKeys(window, "FineMarkersKey", {Keys("T")});
    k.EveryPlane = AddKeys(window, "EveryPlaneKey", {Keys("Z")});
    k.ClassGlyphs = AddKeys(window, "ClassGlyphsKey", {Keys("G")});
    // The stack keys of ImageJ: "<" and ">" unshifted for z.
    k.PreviousSlice = AddKeys(window, "PreviousSliceKey", {Keys(",")});
    k.NextSlice = AddKeys(window, "NextSliceKey", {Keys(".")});
    k.PreviousFrame = AddKeys(window, "PreviousFrameKey", {Keys(";")});
    k.NextFrame = AddKeys(window, "NextFrameKey", {Keys("'")});
    k.NextChannels = AddKeys(window, "NextChannelsKey", {Keys("/")});
    // Beside the frame's [ and ], with Ctrl for the display.
    k.NarrowRange = AddKeys(window, "NarrowRangeKey", {Keys("Ctrl+[")});
    k.WidenRange = AddKeys(window, "WidenRangeKey", {Keys("Ctrl+]")});
    k.AutomaticRange = AddKeys(window, "AutomaticRangeKey", {Keys("Ctrl+\\")});
    k.Propose = AddKeys(window, "ProposeKey", {Keys("P")});
    k.Accept = AddKeys(window, "AcceptKey", {Keys("A")});
    k.Reject = AddKeys(window, "RejectKey", {Keys("X")});
    k.AcceptField = AddKeys(window, "AcceptFieldKey", {Keys("Shift+A")});
    k.CheckAudit = AddKeys(window, "CheckAuditKey", {Keys("V")});
    return k;
}
