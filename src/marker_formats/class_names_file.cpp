/*
 * Looks for the classes file in a folder and, when there is one, decodes and parses it into
 * ClassNames.
 */
#include "marker_formats/class_names_file.h"

#include "base/file_bytes.h"
#include "base/text_decoding.h"

#include <system_error>

namespace tallyra {

ClassNames ReadClassNamesFile(const std::string &path)
{
    const std::string bytes = FileBytes(path);
    return ClassNames::ParseLines(DecodedText(bytes).view());
}

std::optional<std::filesystem::path> ClassNamesFileIn(const std::filesystem::path &folder)
{
    std::filesystem::path file = folder / kClassNamesFile;
    // With an error code, a failed look-up gives another file type instead of throwing. The link
    // itself is examined, so a dangling one counts as present.
    std::error_code error;
    // A name that cannot be looked at may be there.
    if (std::filesystem::symlink_status(file, error).type() == std::filesystem::file_type::not_found)
        return std::nullopt;
    return file;
}

ClassNames ClassNamesInFolder(const std::filesystem::path &folder)
{
    const auto file = ClassNamesFileIn(folder);
    return file ? ReadClassNamesFile(file->string()) : ClassNames();
}

} // namespace tallyra
