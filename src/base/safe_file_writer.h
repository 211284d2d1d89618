#pragma once

#include "base/unique_fd.h"

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <system_error>

namespace tallyra {

// Writes a file through a temporary file in the same folder that replaces
// the target only once everything is written and flushed, so a failed save
// never destroys the file saved before. The replacement keeps the owner and
// permission bits of the file it replaces where the system allows, and a
// link keeps pointing at it. Where a rename cannot stand in for the file (a
// file of several names, a folder that takes no new file) the new content
// is written whole to a scratch file first and then over the file in place
// (OverwriteInPlace), the old content kept until that succeeded. A device
// or pipe is written straight. Failures raise std::system_error carrying
// the system's error number; each caller words its own message.
class SafeFileWriter {
public:
    // Raises when the file can be neither made nor written.
    explicit SafeFileWriter(std::string path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    void Write(const void *data, std::size_t size);
    // Flushes, closes and puts the content in the target's place.
    void Commit();

private:
    // What fchown reads as "leave as it is"; a new file keeps what it got.
    static constexpr uid_t kUnchangedOwner = static_cast<uid_t>(-1);
    static constexpr gid_t kUnchangedGroup = static_cast<gid_t>(-1);

    void OpenStraight();
    void OpenForOverwrite();
    void Flush();
    void KeepIdentity();

    std::string path_;
    std::string temporaryPath_;
    // Written into; the target itself only when written straight.
    UniqueFd fd_;
    // The target, where it is overwritten in place.
    UniqueFd target_;
    bool targetReadable_ = false;
    uid_t owner_ = kUnchangedOwner;
    gid_t group_ = kUnchangedGroup;
    mode_t mode_ = 0;
    std::string buffer_;
    long long flushed_ = 0;
};

// Saves `bytes` as the whole content of `path` through a SafeFileWriter.
// Raises Error with the system's message for the file: "File not found",
// "Invalid filename", "Too many open files", "File access denied" or "I/O
// error N" (SystemErrorText).
void WriteWholeFile(const std::string &path, std::string_view bytes);

} // namespace tallyra
