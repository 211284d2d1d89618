#pragma once

#include "base/unique_fd.h"

#include <cstddef>
#include <string>
#include <system_error>
#include <sys/types.h>

namespace tallyra {

// Writes a file through a temporary file in the same folder that replaces
// the target only once everything is written and flushed, so a failed save
// never destroys the file saved before. The replacement keeps the owner and
// permission bits of the file it replaces where the system allows, and a
// link keeps pointing at it. Where a rename cannot stand in for the file (a
// device, a file of several names, a folder that takes no new file) the
// file is written in place. Failures raise std::system_error carrying the
// system's error number; each caller words its own message.
class SafeFileWriter {
public:
    // Raises when the file can be neither made nor written.
    explicit SafeFileWriter(std::string path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    void Write(const void *data, std::size_t size);
    // Flushes, closes and renames over the target.
    void Commit();

private:
    // What fchown reads as "leave as it is"; a new file keeps what it got.
    static constexpr uid_t kUnchangedOwner = static_cast<uid_t>(-1);
    static constexpr gid_t kUnchangedGroup = static_cast<gid_t>(-1);

    void OpenInPlace();
    void Flush();
    void KeepIdentity();

    std::string path_;
    std::string temporaryPath_;
    UniqueFd fd_;
    uid_t owner_ = kUnchangedOwner;
    gid_t group_ = kUnchangedGroup;
    mode_t mode_ = 0;
    std::string buffer_;
    long long flushed_ = 0;
};

} // namespace tallyra
