#pragma once

#include "session/session_prompts.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// A file dialog's settings. The filter is in the program's own form:
// descriptions and patterns alternate, separated by "|", several patterns
// separated by ";", e.g. "Bitmaps (*.bmp)|*.bmp|All files (*.*)|*.*".
struct FileDialogSettings {
    QString title;
    QString filter;
    int filterIndex = 1;   // 1 for the first filter
    QString defaultSuffix; // without the dot; empty for none
    bool save = false;
    bool overwritePrompt = false;
    bool picturePreview = false;
    QString fileName; // the full path confirmed last time
};

using UnexportedAnswer = tallyra::UnexportedAnswer;
using RestoreAnswer = tallyra::RestoreAnswer;

// The modal dialogs that the main window runs, behind one seam so that tests
// can answer them without a real dialog.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Returns the chosen full path, or nothing when cancelled. A confirmed
    // path and filter are kept in `settings`; the next run opens with them, in
    // that file's folder. The file need not exist.
    virtual std::optional<QString> RunFileDialog(QWidget *parent, FileDialogSettings &settings) = 0;
    // An error icon and an OK button; the message comes with its full stop.
    virtual void ShowError(QWidget *parent, const QString &caption, const QString &message) = 0;
    // No icon and one OK button, centred on the screen.
    virtual void ShowMessage(QWidget *parent, const QString &caption, const QString &message) = 0;
    // A question with the buttons Export, Discard and Cancel; Escape cancels.
    virtual UnexportedAnswer AskExport(QWidget *parent, const QString &caption, const QString &question) = 0;
    // A question with the buttons Restore, the default, and Discard; Escape
    // answers neither.
    virtual RestoreAnswer AskRestore(QWidget *parent, const QString &caption, const QString &question) = 0;
    // A list to choose one entry from, under `label`; the place of the entry
    // chosen, or nothing when cancelled.
    virtual std::optional<int> ChooseFromList(QWidget *parent, const QString &caption, const QString &label,
                                              const QStringList &entries) = 0;
};
