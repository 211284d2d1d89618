#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace tallyra {

// Writes a file through a temporary file in the same folder that replaces
// the target only once everything is written and flushed, so a failed save
// never destroys the file saved before. Failures raise std::system_error
// carrying the system's error number; each caller words its own message.
class SafeFileWriter {
public:
    // Raises with stage kCreate when the temporary file cannot be made or the
    // target exists and may not be written.
    explicit SafeFileWriter(std::string path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    void Write(const void *data, std::size_t size);
    // Flushes, closes and renames over the target.
    void Commit();

    enum class Stage { Create, Write };
    Stage stage() const { return stage_; }

private:
    void Flush();
    void Fail(int errorNumber);

    std::string path_;
    std::string temporaryPath_;
    int fd_ = -1;
    Stage stage_ = Stage::Create;
    std::string buffer_;
    long long flushed_ = 0;
};

} // namespace tallyra
