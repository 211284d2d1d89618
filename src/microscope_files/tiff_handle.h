#pragma once

#include "base/input_file.h"

#include <cstdint>
#include <string>

#include <tiffio.h>

namespace tallyra {

// A TIFF file opened with libtiff, read through the program's own file
// reading (never mapped), with libtiff's messages kept rather than printed
// and its allocations bounded.
class TiffHandle {
public:
    // Raises "Cannot open file <path>", "Stream read error", "Out of system
    // resources" or "TIFF error: <libtiff's message>".
    explicit TiffHandle(const std::string &path);
    ~TiffHandle();
    TiffHandle(const TiffHandle &) = delete;
    TiffHandle &operator=(const TiffHandle &) = delete;

    TIFF *get() const { return tiff_; }
    std::uint64_t fileBytes() const { return file_.size(); }
    // Raises what went wrong in libtiff's last call: "Stream read error"
    // where the file could not be read, else "TIFF error: <message>".
    [[noreturn]] void Fail() const;
    // Forgets what went wrong before, so that a page read after a page that
    // failed tells its own error.
    void ForgetErrors();

    // What libtiff's callbacks reach.
    struct Session {
        InputFile &file;
        std::string error;
        bool readFailed = false;
    };

private:
    InputFile file_;
    Session session_{file_, {}, false};
    TIFFOpenOptions *options_ = nullptr;
    TIFF *tiff_ = nullptr;
};

} // namespace tallyra
