#include "base/in_place_overwrite.h"

#include "base/scratch_file.h"
#include "base/unique_fd.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tallyra {

namespace {

constexpr std::size_t kCopyBufferBytes = 1 << 20;

[[noreturn]] void Fail(int errorNumber) { throw std::system_error(errorNumber, std::generic_category()); }

void CopyBytes(int from, int to, std::uint64_t size)
{
    std::vector<char> buffer(std::min<std::uint64_t>(size, kCopyBufferBytes));
    for (std::uint64_t done = 0; done < size;) {
        const ssize_t got =
            ::pread(from, buffer.data(), std::min<std::uint64_t>(size - done, buffer.size()), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            Fail(errno);
        if (got == 0)
            Fail(EIO);
        for (std::size_t put = 0; put < std::size_t(got);) {
            const ssize_t wrote = ::pwrite(to, buffer.data() + put, std::size_t(got) - put, off_t(done + put));
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote < 0)
                Fail(errno);
            put += std::size_t(wrote);
        }
        done += std::uint64_t(got);
    }
}

std::uint64_t SizeOf(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        Fail(errno);
    return std::uint64_t(status.st_size);
}

// Takes the blocks without changing the file's size or bytes. A file
// system that cannot reserve space is written without.
void Reserve(int fd, std::uint64_t size)
{
    if (size == 0)
        return;
    int result = 0;
    do
        result = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size));
    while (result != 0 && errno == EINTR);
    if (result != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
        Fail(errno);
}

void Replace(int target, int source, std::uint64_t size)
{
    CopyBytes(source, target, size);
    if (::ftruncate(target, off_t(size)) != 0)
        Fail(errno);
    if (::fsync(target) != 0)
        Fail(errno);
}

} // namespace

void OverwriteInPlace(int target, bool targetReadable, int source, std::uint64_t size, const std::string &path)
{
    const std::uint64_t oldSize = SizeOf(target);
    UniqueFd old;
    if (targetReadable) {
        old.Reset(OpenScratchFile(path));
        CopyBytes(target, old.get(), oldSize);
    }
    Reserve(target, size);
    try {
        Replace(target, source, size);
    } catch (const std::system_error &) {
        // The first failure is the one to report; the old content goes back
        // as far as the system lets it.
        if (old.valid()) {
            try {
                Replace(target, old.get(), oldSize);
            } catch (const std::system_error &) {
            }
        }
        throw;
    }
}

} // namespace tallyra
