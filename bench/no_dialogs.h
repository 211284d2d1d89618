#pragma once

#include "ui/dialogs.h"

#include <QString>
#include <QStringList>

#include <optional>

// Dialogs for a window driven by a program: none should open. A move
// without markers asks nothing; what would have been asked, or an error box,
// is kept in `error` for the program to report.
class NoDialogs : public Dialogs {
public:
    std::optional<QString> RunFileDialog(QWidget *, FileDialogSettings &) override { return std::nullopt; }
    void ShowError(QWidget *, const QString &, const QString &message) override { error = message; }
    void ShowMessage(QWidget *, const QString &, const QString &) override {}
    UnexportedAnswer AskExport(QWidget *, const QString &, const QString &) override
    {
        error = QStringLiteral("asked about unexported markers");
        return UnexportedAnswer::Cancel;
    }
    RestoreAnswer AskRestore(QWidget *, const QString &, const QString &) override
    {
        error = QStringLiteral("asked to restore an unfinished count");
        return RestoreAnswer::Discard;
    }
    std::optional<int> ChooseFromList(QWidget *, const QString &, const QString &, const QStringList &) override
    {
        error = QStringLiteral("offered the unfinished counts");
        return std::nullopt;
    }

    QString error;
};
