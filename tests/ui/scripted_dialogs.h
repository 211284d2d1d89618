#pragma once

#include "ui/dialogs.h"
#include "support/scripted_answers.h"

#include <QList>

#include <deque>

// Answers the program's dialogs from a script instead of the user, and keeps
// what each dialog was asked, for the tests to look at.
class ScriptedDialogs : public Dialogs {
public:
    struct FileAnswer {
        std::optional<QString> path; // nothing: the user cancels
        int filterIndex = 0;         // the filter chosen, 1 for the first; 0 keeps the one shown
    };

    struct Message {
        enum class Kind { Error, Message };
        Kind kind;
        QString caption;
        QString text;
    };

    void AnswerFile(const QString &path, int filterIndex = 0) { fileAnswers.push_back({path, filterIndex}); }
    void AnswerCancel() { fileAnswers.push_back({std::nullopt, 0}); }

    std::optional<QString> RunFileDialog(QWidget *, FileDialogSettings &settings) override
    {
        fileDialogs.append(settings);
        if (fileAnswers.empty()) {
            ++unanswered;
            return std::nullopt;
        }
        const FileAnswer answer = fileAnswers.front();
        fileAnswers.pop_front();
        if (answer.path) {
            settings.fileName = *answer.path;
            if (answer.filterIndex > 0)
                settings.filterIndex = answer.filterIndex;
        }
        return answer.path;
    }

    void ShowError(QWidget *, const QString &caption, const QString &message) override
    {
        messages.append({Message::Kind::Error, caption, message});
    }

    void ShowMessage(QWidget *, const QString &caption, const QString &message) override
    {
        messages.append({Message::Kind::Message, caption, message});
    }

    UnexportedAnswer AskExport(QWidget *, const QString &caption, const QString &question) override
    {
        questions.append({Message::Kind::Message, caption, question});
        return tallyra::testing::NextAnswer(exportAnswers, UnexportedAnswer::Cancel);
    }

    RestoreAnswer AskRestore(QWidget *, const QString &caption, const QString &question) override
    {
        restoreQuestions.append({Message::Kind::Message, caption, question});
        return tallyra::testing::NextAnswer(restoreAnswers, RestoreAnswer::Restore);
    }

    std::optional<int> ChooseFromList(QWidget *, const QString &caption, const QString &label,
                                      const QStringList &entries) override
    {
        lists.append({caption, label, entries});
        return tallyra::testing::NextAnswer(listAnswers, std::optional<int>());
    }

    struct List {
        QString caption;
        QString label;
        QStringList entries;
    };

    std::deque<FileAnswer> fileAnswers;
    // Answers to the question before unexported markers go; none left cancels.
    std::deque<UnexportedAnswer> exportAnswers;
    // The settings each file dialog opened with.
    QList<FileDialogSettings> fileDialogs;
    QList<Message> messages;
    // The questions asked before unexported markers go.
    QList<Message> questions;
    // Answers to the question whether an unfinished count comes back; none
    // left restores it, as the default button does.
    std::deque<RestoreAnswer> restoreAnswers;
    QList<Message> restoreQuestions;
    // The places chosen in the lists shown; nothing, or none left, cancels.
    std::deque<std::optional<int>> listAnswers;
    QList<List> lists;
    // File dialogs run with no answer left; they were cancelled.
    int unanswered = 0;
};
