#include "base/safe_file_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tallyra {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

} // namespace

SafeFileWriter::SafeFileWriter(std::string path) : path_(std::move(path))
{
    struct stat existing {};
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        Fail(EISDIR);
    // A read-only file must stay as it is, as if we had tried to open it.
    if (exists && ::access(path_.c_str(), W_OK) != 0)
        Fail(errno);
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or pipe cannot be replaced by renaming; it is written in place.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd_ < 0)
            Fail(errno);
        stage_ = Stage::Write;
        buffer_.reserve(kBufferSize);
        return;
    }
    // Replace the file a link points at, not the link.
    if (exists) {
        if (char *resolved = ::realpath(path_.c_str(), nullptr)) {
            path_ = resolved;
            std::free(resolved);
        }
    }

    temporaryPath_ = path_ + ".XXXXXX";
    fd_ = ::mkstemp(temporaryPath_.data());
    if (fd_ < 0) {
        temporaryPath_.clear();
        Fail(errno);
    }
    const mode_t mode = exists ? existing.st_mode & 07777 : (0666 & ~CurrentUmask());
    ::fchmod(fd_, mode);
    stage_ = Stage::Write;
    buffer_.reserve(kBufferSize);
}

SafeFileWriter::~SafeFileWriter()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporaryPath_.empty())
        ::unlink(temporaryPath_.c_str());
}

void SafeFileWriter::Write(const void *data, std::size_t size)
{
    if (buffer_.size() + size > kBufferSize)
        Flush();
    if (size >= kBufferSize) {
        buffer_.assign(static_cast<const char *>(data), size);
        Flush();
        return;
    }
    buffer_.append(static_cast<const char *>(data), size);
}

void SafeFileWriter::Flush()
{
    const char *p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, p, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
        }
        p += written;
        left -= std::size_t(written);
    }
    // Start writing back what is written so far, so that the flush before the
    // rename has little left to wait for.
    if (!temporaryPath_.empty()) {
        ::sync_file_range(fd_, flushed_, off_t(buffer_.size()), SYNC_FILE_RANGE_WRITE);
        flushed_ += static_cast<long long>(buffer_.size());
    }
    buffer_.clear();
}

void SafeFileWriter::Commit()
{
    Flush();
    if (!temporaryPath_.empty() && ::fsync(fd_) != 0)
        Fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        Fail(errno);
    if (temporaryPath_.empty())
        return;
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
        Fail(errno);
    temporaryPath_.clear();
}

void SafeFileWriter::Fail(int errorNumber)
{
    throw std::system_error(errorNumber, std::generic_category());
}

} // namespace tallyra
