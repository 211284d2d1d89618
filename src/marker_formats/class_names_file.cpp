#include "marker_formats/class_names_file.h"

#include "base/text_decoding.h"
#include "marker_formats/file_bytes.h"

#include <system_error>

namespace tallyra {

ClassNames ReadClassNamesFile(const std::string &path)
{
    const std::string bytes = FileBytes(path);
    return ClassNames::ParseLines(DecodedText(bytes).view());
}

ClassNames ClassNamesInFolder(const std::filesystem::path &folder)
{
    const std::filesystem::path file = folder / kClassNamesFile;
    std::error_code error;
    // A name that cannot be looked at is read, so that its error is told.
    if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found)
        return {};
    return ReadClassNamesFile(file.string());
}

} // namespace tallyra
