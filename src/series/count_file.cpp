#include "series/count_file.h"

#include "base/byte_reader.h"
#include "base/error.h"
#include "base/input_file.h"
#include "markers/class_names.h"
#include "markers/marker_text_file.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tallyra {

namespace fs = std::filesystem;

namespace {

constexpr int kCtrlZ = 0x1A;

// The picture path on the header line of a marker text file ("; " and the
// path); none when the file cannot be read, does not begin with a header
// line or has a line the import would refuse.
std::optional<std::string> NamedPicture(const fs::path &file)
{
    try {
        InputFile input(file.string());
        ByteReader reader(
            [&input](std::uint8_t *buffer, std::size_t capacity) { return input.ReadUpTo(buffer, capacity); });
        std::string line;
        while (reader.Peek() != ByteReader::kEnd && reader.Peek() != kCtrlZ) {
            const int byte = reader.Get();
            if (byte == '\n')
                break;
            line.push_back(char(byte));
        }
        if (!line.starts_with(';'))
            return std::nullopt;
        // The header line is not a marker line: the import skips it just so.
        ForEachMarkerLine(reader, [](const MarkerLine &) {});
        if (line.ends_with('\r'))
            line.pop_back();
        std::string_view named = std::string_view(line).substr(1);
        if (named.starts_with(' '))
            named.remove_prefix(1);
        return std::string(named);
    } catch (const Error &) {
        return std::nullopt;
    }
}

// The last part of `path` after any of `separators`.
std::string_view LastPart(std::string_view path, std::string_view separators)
{
    const std::size_t cut = path.find_last_of(separators);
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

enum class Holds { Nothing, TheCount, SomethingElse };

Holds WhatHolds(const fs::path &file, const fs::path &picture)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    // A name that cannot be looked at may hold anything: never free.
    if (status.type() == fs::file_type::not_found)
        return Holds::Nothing;
    return IsCountOf(file, picture) ? Holds::TheCount : Holds::SomethingElse;
}

} // namespace

bool IsCountOf(const fs::path &file, const fs::path &picture)
{
    const std::optional<std::string> named = NamedPicture(file);
    if (!named)
        return false;
    if (named->empty())
        return true;
    // A path written on Windows names its file after the last backslash.
    const std::string pictureName = picture.filename().string();
    return LastPart(*named, "/") == pictureName || LastPart(*named, "/\\") == pictureName;
}

CountFile CountFileOf(const fs::path &picture)
{
    fs::path plain = picture;
    plain.replace_extension(".txt");
    fs::path withExtension = picture;
    withExtension += ".txt";
    fs::path ownName = picture;
    ownName += ".tallyra.txt";
    std::vector<fs::path> names{plain, withExtension, ownName};
    // The classes file of a picture named tallyra-classes keeps the lab's
    // names: never its count, nor the name its count is exported to.
    std::erase_if(names, [](const fs::path &name) { return IsClassNamesFile(name); });
    std::vector<Holds> holds(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        holds[i] = WhatHolds(names[i], picture);

    auto chosen = std::find(holds.begin(), holds.end(), Holds::TheCount);
    if (chosen == holds.end())
        chosen = std::find(holds.begin(), holds.end(), Holds::Nothing);
    CountFile count;
    if (chosen != holds.end()) {
        count.path = names[std::size_t(chosen - holds.begin())];
        count.counted = *chosen == Holds::TheCount;
    }
    const auto passed = std::find(holds.begin(), chosen, Holds::SomethingElse);
    if (passed != chosen)
        count.passedOver = names[std::size_t(passed - holds.begin())];
    return count;
}

} // namespace tallyra
