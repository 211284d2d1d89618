#include "base/safe_file_writer.h"

#include "base/error.h"
#include "base/in_place_overwrite.h"
#include "base/scratch_file.h"
#include "base/system_error_text.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace tallyra {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// As many links as the system itself follows before it gives up with ELOOP.
constexpr int kMaxLinkHops = 40;

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

[[noreturn]] void Fail(int errorNumber) { throw std::system_error(errorNumber, std::generic_category()); }

// The name a chain of symbolic links ends at, which need not exist yet: a
// save through a link writes the file it points at and keeps the link.
std::string FinalTarget(std::string path)
{
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return path;
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error)
            Fail(error.value());
        path = (std::filesystem::path(path).parent_path() / target).string();
    }
    Fail(ELOOP);
}

} // namespace

SafeFileWriter::SafeFileWriter(std::string path) : path_(FinalTarget(std::move(path)))
{
    struct stat existing {};
    const bool exists = ::stat(path_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        Fail(EISDIR);
    // A read-only file must stay as it is, as if we had tried to open it.
    if (exists && ::access(path_.c_str(), W_OK) != 0)
        Fail(errno);
    // A device or pipe cannot be replaced by renaming, and a file of several
    // names would keep its old content under the others.
    if (exists && !S_ISREG(existing.st_mode)) {
        OpenStraight();
        return;
    }
    if (exists && existing.st_nlink > 1) {
        OpenForOverwrite();
        return;
    }

    temporaryPath_ = path_ + ".XXXXXX";
    fd_.Reset(::mkstemp(temporaryPath_.data()));
    if (!fd_.valid()) {
        const int error = errno;
        temporaryPath_.clear();
        // No new file may be made beside it, but the file itself may be written.
        if (exists && (error == EACCES || error == EPERM)) {
            OpenForOverwrite();
            return;
        }
        Fail(error);
    }
    if (exists) {
        owner_ = existing.st_uid;
        group_ = existing.st_gid;
    }
    mode_ = exists ? existing.st_mode & 07777 : (0666 & ~CurrentUmask());
    buffer_.reserve(kBufferSize);
}

SafeFileWriter::~SafeFileWriter()
{
    if (!temporaryPath_.empty())
        ::unlink(temporaryPath_.c_str());
}

void SafeFileWriter::OpenStraight()
{
    fd_.Reset(::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (!fd_.valid())
        Fail(errno);
    buffer_.reserve(kBufferSize);
}

void SafeFileWriter::OpenForOverwrite()
{
    // The target is opened now, so that a file that cannot be written fails
    // the save before anything is written.
    target_.Reset(::open(path_.c_str(), O_RDWR | O_CLOEXEC));
    targetReadable_ = target_.valid();
    if (!target_.valid() && errno == EACCES)
        target_.Reset(::open(path_.c_str(), O_WRONLY | O_CLOEXEC));
    if (!target_.valid())
        Fail(errno);
    fd_.Reset(OpenScratchFile(path_));
    buffer_.reserve(kBufferSize);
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
        const ssize_t written = ::write(fd_.get(), p, left);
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
    if (!temporaryPath_.empty())
        ::sync_file_range(fd_.get(), flushed_, off_t(buffer_.size()), SYNC_FILE_RANGE_WRITE);
    flushed_ += static_cast<long long>(buffer_.size());
    buffer_.clear();
}

void SafeFileWriter::KeepIdentity()
{
    // Only root may give a file away; anyone else keeps at least its group
    // where they belong to it, and otherwise owns it like a new file.
    if (::fchown(fd_.get(), owner_, group_) != 0) {
        if (errno != EPERM)
            Fail(errno);
        if (::fchown(fd_.get(), kUnchangedOwner, group_) != 0 && errno != EPERM)
            Fail(errno);
    }
    // After the owner, because a change of owner clears the set-ID bits.
    if (::fchmod(fd_.get(), mode_) != 0)
        Fail(errno);
}

void SafeFileWriter::Commit()
{
    Flush();
    if (target_.valid()) {
        OverwriteInPlace(target_.get(), targetReadable_, fd_.get(), std::uint64_t(flushed_), path_);
        if (target_.Close() != 0)
            Fail(errno);
        return;
    }
    if (!temporaryPath_.empty()) {
        KeepIdentity();
        if (::fsync(fd_.get()) != 0)
            Fail(errno);
    }
    if (fd_.Close() != 0)
        Fail(errno);
    if (temporaryPath_.empty())
        return;
    if (::rename(temporaryPath_.c_str(), path_.c_str()) != 0)
        Fail(errno);
    temporaryPath_.clear();
}

void WriteWholeFile(const std::string &path, std::string_view bytes)
{
    try {
        SafeFileWriter file(path);
        file.Write(bytes.data(), bytes.size());
        file.Commit();
    } catch (const std::system_error &e) {
        throw Error(SystemErrorText(e.code().value(), path));
    }
}

} // namespace tallyra
