#pragma once

#include <cstdint>
#include <string>

namespace tallyra {

// What a journal keeps of its picture: where it lies, and its size and
// modification time when the count began, to tell a picture that changed
// since from the one that was counted.
struct PictureIdentity {
    // Absolute, with links resolved (see PictureKeyPath).
    std::string path;
    std::uint64_t size = 0;
    // Nanoseconds since the epoch.
    std::int64_t modified = 0;

    friend bool operator==(const PictureIdentity &, const PictureIdentity &) = default;
};

// The absolute path, links resolved as far as they exist, that names a
// picture's journal: two spellings of one file find one journal.
std::string PictureKeyPath(const std::string &path);

// Raises Error "Cannot open file PATH" when the picture cannot be looked at.
PictureIdentity IdentifyPicture(const std::string &path);

enum class PictureState { Unchanged, Changed, Missing };

// The picture as it is now beside what was recorded of it.
PictureState PictureStateNow(const PictureIdentity &recorded);

} // namespace tallyra
