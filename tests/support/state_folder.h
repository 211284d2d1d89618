#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace tallyra::testing {

// Points XDG_STATE_HOME at a folder of its own while it lives, so that a
// test sees only the journals it made; the folder goes with it.
class StateFolder {
public:
    StateFolder()
    {
        if (const char *was = std::getenv("XDG_STATE_HOME"))
            was_ = was;
        std::string pattern = (std::filesystem::temp_directory_path() / "tallyra-state-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("no state folder for the test");
            std::abort();
        }
        path_ = pattern;
        ::setenv("XDG_STATE_HOME", pattern.c_str(), 1);
    }
    ~StateFolder()
    {
        if (was_)
            ::setenv("XDG_STATE_HOME", was_->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    StateFolder(const StateFolder &) = delete;
    StateFolder &operator=(const StateFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // Where the program keeps its journals in it.
    std::filesystem::path Journals() const { return path_ / "tallyra"; }

private:
    std::optional<std::string> was_;
    std::filesystem::path path_;
};

} // namespace tallyra::testing
