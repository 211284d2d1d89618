#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace tallyra::fuzzing {

// The readers take a path, so each input is written to a file first, in
// memory-backed /dev/shm where there is one, so that fuzzing does not wear a
// disk. One file per process, named with the extension the reader expects,
// rewritten for every input and removed at exit.
class FuzzFile {
public:
    explicit FuzzFile(const char *extension)
    {
        const char *folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path_ = std::string(folder) + "/tallyra-fuzz-" + std::to_string(::getpid()) + extension;
    }
    ~FuzzFile() { ::unlink(path_.c_str()); }
    FuzzFile(const FuzzFile &) = delete;
    FuzzFile &operator=(const FuzzFile &) = delete;

    // Makes the file hold exactly these bytes.
    const std::string &Hold(const std::uint8_t *data, std::size_t size) const
    {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            Die("cannot create");
        std::size_t done = 0;
        while (done < size) {
            const ssize_t written = ::write(fd, data + done, size - done);
            if (written <= 0)
                Die("cannot write");
            done += std::size_t(written);
        }
        ::close(fd);
        return path_;
    }

private:
    [[noreturn]] void Die(const char *what) const
    {
        std::fprintf(stderr, "%s %s\n", what, path_.c_str());
        std::abort();
    }

    std::string path_;
};

// A reader may only fail with the messages it documents; any other text is
// a finding, reported by aborting so that libFuzzer keeps the input.
[[noreturn]] inline void UnexpectedMessage(const char *message)
{
    std::fprintf(stderr, "unexpected message: %s\n", message);
    std::abort();
}

} // namespace tallyra::fuzzing
