#pragma once

#include "session/counting_session.h"
#include "session/session_prompts.h"
#include "support/scripted_answers.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tallyra::testing {

// Answers the session's questions from a script, as the user would, and
// keeps what it was asked.
class ScriptedPrompts : public SessionPrompts {
public:
    struct Asked {
        FileQuestion question;
        std::string proposed;
    };

    std::optional<std::string> ChooseFile(FileQuestion question, const std::string &proposed) override
    {
        asked.push_back({question, proposed});
        return NextAnswer(files, std::optional<std::string>());
    }
    UnexportedAnswer AskExport(const std::string &question) override
    {
        questions.push_back(question);
        return NextAnswer(answers, UnexportedAnswer::Cancel);
    }
    void Tell(const std::string &message) override { told.push_back(message); }
    RestoreAnswer AskRestore(const std::string &question) override
    {
        restoreQuestions.push_back(question);
        return NextAnswer(restoreAnswers, RestoreAnswer::Restore);
    }
    std::optional<std::size_t> ChooseUnfinishedCount(const std::vector<std::string> &counts) override
    {
        lists.push_back(counts);
        return NextAnswer(chosen, std::optional<std::size_t>());
    }

    // Nothing in place of a path: the dialog is cancelled.
    std::deque<std::optional<std::string>> files;
    // None left: the question is cancelled.
    std::deque<UnexportedAnswer> answers;
    std::vector<Asked> asked;
    std::vector<std::string> questions;
    std::vector<std::string> told;
    // None left: the count comes back, as the default button has it.
    std::deque<RestoreAnswer> restoreAnswers;
    std::vector<std::string> restoreQuestions;
    // Nothing, or none left: the list is cancelled.
    std::deque<std::optional<std::size_t>> chosen;
    std::vector<std::vector<std::string>> lists;
};

// What the session told its listener.
class Notices : public CountingSessionListener {
public:
    void PictureOpened(Arrival arrival) override { arrivals.push_back(arrival); }
    void GridShownChanged(bool shown) override { gridShown.push_back(shown); }
    void CountsHiddenChanged(bool hidden) override { countsHidden.push_back(hidden); }
    void SecondCountChanged() override { ++secondChanged; }
    void SecondCountEdited() override { ++secondEdited; }
    void SecondCountMatched() override { ++secondMatched; }
    void PlaceStepped(std::int32_t x, std::int32_t y) override { places.emplace_back(x, y); }
    void Note(const std::string &text) override { notes.push_back(text); }
    void CountRestored() override { ++restored; }
    void DecisionsChanged() override { ++decisionsChanged; }
    void ProposalRunChanged() override { ++runsChanged; }

    std::string LastNote() const { return notes.empty() ? std::string() : notes.back(); }

    std::vector<Arrival> arrivals;
    std::vector<bool> gridShown;
    std::vector<bool> countsHidden;
    int secondChanged = 0;
    int secondEdited = 0;
    int secondMatched = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> places;
    std::vector<std::string> notes;
    int restored = 0;
    int decisionsChanged = 0;
    int runsChanged = 0;
};

} // namespace tallyra::testing
