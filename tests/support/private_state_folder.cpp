// Linked into every test program: its journals go to a state folder of its
// own, made as the program starts and removed as it ends, never to the
// user's own.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class PrivateStateFolder {
public:
    PrivateStateFolder() : owner_(::getpid())
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tallyra-test-state-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("no state folder for the test");
            std::abort();
        }
        folder_ = pattern;
        ::setenv("XDG_STATE_HOME", pattern.c_str(), 1);
    }
    ~PrivateStateFolder()
    {
        // A child forked by a test leaves the folder to its parent.
        if (::getpid() != owner_)
            return;
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PrivateStateFolder(const PrivateStateFolder &) = delete;
    PrivateStateFolder &operator=(const PrivateStateFolder &) = delete;

private:
    pid_t owner_;
    std::filesystem::path folder_;
};

const PrivateStateFolder kStateFolder;

} // namespace
