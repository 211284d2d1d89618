#include "microscope_files/tiff_handle.h"

#include "base/error.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

namespace tallyra {

namespace {

using Session = TiffHandle::Session;

// libtiff refuses to allocate more than this for one strip or tile, so that
// a small hostile file cannot make it ask for gigabytes.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t(256) << 20;
// The name libtiff is given for the file; it puts it before some of its
// messages, where it says nothing, since the path is told elsewhere.
constexpr std::string_view kClientName = "TIFF";

Session &SessionOf(thandle_t handle) { return *static_cast<Session *>(handle); }

// The callbacks run inside libtiff's C code, so none lets an exception out.
tmsize_t ReadBytes(thandle_t handle, void *buffer, tmsize_t size)
{
    Session &session = SessionOf(handle);
    try {
        const std::size_t read = session.file.ReadUpTo(buffer, std::size_t(size));
        session.bytesRead += read;
        return tmsize_t(read);
    } catch (const Error &) {
        session.readFailed = true;
        return -1;
    }
}

tmsize_t WriteBytes(thandle_t, void *, tmsize_t) { return -1; }

toff_t Seek(thandle_t handle, toff_t offset, int whence)
{
    InputFile &file = SessionOf(handle).file;
    const std::uint64_t base = whence == SEEK_CUR ? file.position() : whence == SEEK_END ? file.size() : 0;
    file.Seek(base + offset);
    return file.position();
}

int Close(thandle_t) { return 0; }

toff_t Size(thandle_t handle) { return SessionOf(handle).file.size(); }

int NoMap(thandle_t, void **, toff_t *) { return 0; }

void NoUnmap(thandle_t, void *, toff_t) {}

// The first error is the one that says what went wrong; nothing is printed.
int KeepError(TIFF *, void *user, const char *, const char *format, va_list arguments)
{
    Session &session = *static_cast<Session *>(user);
    if (session.error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        std::string_view message = text;
        if (message.starts_with(kClientName) && message.substr(kClientName.size()).starts_with(": "))
            message.remove_prefix(kClientName.size() + 2);
        session.error = message;
    }
    return 1;
}

int IgnoreWarning(TIFF *, void *, const char *, const char *, va_list) { return 1; }

[[noreturn]] void FailWith(const Session &session)
{
    if (session.readFailed)
        throw Error("Stream read error");
    throw Error("TIFF error: " + (session.error.empty() ? std::string("the data cannot be read") : session.error));
}

} // namespace

TiffHandle::TiffHandle(const std::string &path) : file_(path), options_(TIFFOpenOptionsAlloc())
{
    // Some of libtiff's messages bypass the handlers of a file and go to
    // the process-wide ones, which print on standard error.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
    if (!options_)
        throw Error(kOutOfSystemResources);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options_, kMaxLibraryAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options_, KeepError, &session_);
    TIFFOpenOptionsSetWarningHandlerExtR(options_, IgnoreWarning, &session_);
    // "m": read through the callbacks, never mapped.
    tiff_ = TIFFClientOpenExt(kClientName.data(), "rm", &session_, ReadBytes, WriteBytes, Seek, Close, Size, NoMap,
                              NoUnmap, options_);
    if (!tiff_) {
        TIFFOpenOptionsFree(options_);
        FailWith(session_);
    }
}

TiffHandle::~TiffHandle()
{
    TIFFClose(tiff_);
    TIFFOpenOptionsFree(options_);
}

void TiffHandle::Fail() const { FailWith(session_); }

int TiffHandle::PageCount() const
{
    if (pageCount_ < 0)
        pageCount_ = int(TIFFNumberOfDirectories(tiff_));
    return pageCount_;
}

void TiffHandle::SelectPage(int index)
{
    if (TIFFCurrentDirectory(tiff_) == tdir_t(index))
        return;
    if (index < 0 || index >= PageCount())
        throw Error("TIFF error: the file has no page " + std::to_string(index + 1));
    if (!TIFFSetDirectory(tiff_, tdir_t(index)))
        Fail();
}

void TiffHandle::ForgetErrors()
{
    session_.error.clear();
    session_.readFailed = false;
}

} // namespace tallyra
