#include "base/input_file.h"

#include "base/error.h"

#include <sys/stat.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tallyra {

// Non-blocking, so that opening a named pipe cannot wait for a writer;
// such files are refused below anyway.
InputFile::InputFile(const std::string &path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK))
{
    struct stat status {};
    if (!fd_.valid() || ::fstat(fd_.get(), &status) != 0 || !S_ISREG(status.st_mode))
        throw Error("Cannot open file " + path);
    size_ = std::uint64_t(status.st_size);
}

std::size_t InputFile::ReadUpTo(void *buffer, std::size_t count)
{
    auto *bytes = static_cast<std::uint8_t *>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd_.get(), bytes + done, count - done, off_t(position_));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Error("Stream read error");
        }
        if (got == 0)
            break;
        done += std::size_t(got);
        position_ += std::uint64_t(got);
    }
    return done;
}

void InputFile::Read(void *buffer, std::size_t count)
{
    if (ReadUpTo(buffer, count) != count)
        throw Error("Stream read error");
}

} // namespace tallyra
