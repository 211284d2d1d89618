#include "base/file_bytes.h"

#include "base/error.h"
#include "base/system_error_text.h"
#include "base/unique_fd.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace tallyra {

namespace {

constexpr std::size_t kChunk = 1 << 16;

} // namespace

std::string FileBytes(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error(SystemErrorText(errno, path));
    const UniqueFd file(fd);
    std::string bytes;
    while (true) {
        const std::size_t size = bytes.size();
        bytes.resize(size + kChunk);
        const ssize_t got = ::read(file.get(), bytes.data() + size, kChunk);
        if (got < 0 && errno == EINTR) {
            bytes.resize(size);
            continue;
        }
        if (got < 0)
            throw Error(SystemErrorText(errno, path));
        bytes.resize(size + std::size_t(got));
        if (got == 0)
            return bytes;
    }
}

} // namespace tallyra
