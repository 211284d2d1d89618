#pragma once

#include "ui/dialogs.h"

#include <QStringList>

// The dialogs as Qt's own file dialog and message boxes.
class QtDialogs : public Dialogs {
public:
    std::optional<QString> RunFileDialog(QWidget *parent, FileDialogSettings &settings) override;
    void ShowError(QWidget *parent, const QString &caption, const QString &message) override;
    void ShowMessage(QWidget *parent, const QString &caption, const QString &message) override;
    UnexportedAnswer AskExport(QWidget *parent, const QString &caption, const QString &question) override;
    RestoreAnswer AskRestore(QWidget *parent, const QString &caption, const QString &question) override;
    std::optional<int> ChooseFromList(QWidget *parent, const QString &caption, const QString &label,
                                      const QStringList &entries) override;
};

// The program's filter text as Qt name filters, one per description. The
// description stays as it is shown; "*.*" becomes "*", which also matches
// names without a dot.
QStringList QtNameFilters(const QString &filter);

// The extension that a filter's patterns stand for ("jpg" for "*.jpg" or
// "*.jpg;*.jpeg"), or nothing when its first pattern names none ("*.*").
QString FilterExtension(const QString &filter, int filterIndex);
