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
    // How many bytes libtiff has read from the file so far.
    std::uint64_t bytesRead() const { return session_.bytesRead; }

    // How many pages the file holds, counted once.
    int PageCount() const;
    // Moves libtiff to page `index`, from 0, unless it is there. Raises
    // "TIFF error: the file has no page <index + 1>" or what Fail raises.
    void SelectPage(int index);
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
        std::uint64_t bytesRead = 0;
    };

private:
    InputFile file_;
    Session session_{file_, {}, false, 0};
    TIFFOpenOptions *options_ = nullptr;
    TIFF *tiff_ = nullptr;
    // Counting walks every page's directory.
    mutable int pageCount_ = -1;
};

} // namespace tallyra
