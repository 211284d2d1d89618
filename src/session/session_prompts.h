#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tallyra {

// The answers to the question asked before unexported markers are thrown away.
enum class UnexportedAnswer { Export, Discard, Cancel };

// The answers to the question whether an unfinished count that a crash left
// comes back.
enum class RestoreAnswer { Restore, Discard };

// The files a command of the session asks the user for, each through a
// dialog of its own title and filter.
enum class FileQuestion {
    Picture,      // the picture to open
    Mask,         // a mask bitmap to lay on the static layer
    Import,       // a marker text file to read
    Export,       // the marker text file to write
    SavedPicture, // where to save the picture as it is seen
    SavedMask,    // where to save the markers on white
    SecondCount,  // a second observer's marker file
};

// What the session asks the user while a command runs. The window answers
// through its dialogs; tests answer from a script.
class SessionPrompts {
public:
    virtual ~SessionPrompts() = default;

    // The path chosen, as the system's bytes, or nothing when cancelled. A
    // `proposed` path, when not empty, is the name the dialog opens with;
    // else it opens with the one confirmed last.
    virtual std::optional<std::string> ChooseFile(FileQuestion question, const std::string &proposed = {}) = 0;
    // Export, Discard or Cancel.
    virtual UnexportedAnswer AskExport(const std::string &question) = 0;
    // A message with one OK button, not an error.
    virtual void Tell(const std::string &message) = 0;
    // Restore, the default answer, or Discard.
    virtual RestoreAnswer AskRestore(const std::string &question) = 0;
    // One of the unfinished counts, one line each, by its place in the
    // list; nothing when cancelled.
    virtual std::optional<std::size_t> ChooseUnfinishedCount(const std::vector<std::string> &counts) = 0;
};

} // namespace tallyra
