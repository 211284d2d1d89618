#include "export/picture_file.h"

#include "base/error.h"

#include <system_error>

namespace tallyra {

PictureFile::PictureFile(const std::string &path)
try : file_(path) {
} catch (const std::system_error &) {
    throw Error("Cannot create file " + path);
}

void PictureFile::Write(const void *data, std::size_t size)
{
    try {
        file_.Write(data, size);
    } catch (const std::system_error &) {
        throw Error("Stream write error");
    }
}

void PictureFile::Commit()
{
    try {
        file_.Commit();
    } catch (const std::system_error &) {
        throw Error("Stream write error");
    }
}

} // namespace tallyra
