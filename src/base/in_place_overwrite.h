#pragma once

#include <cstdint>
#include <string>

namespace tallyra {

// Makes the open file `target` hold the first `size` bytes of the open file
// `source`, in place, so that every name of the file sees them. Space for
// them is reserved before any byte changes, so a full disk or quota leaves
// the file whole. Where `targetReadable`, its old content is first copied
// to a scratch file beside `path` or in the temporary folder, and written
// back should anything fail once the target has been touched. Raises
// std::system_error.
void OverwriteInPlace(int target, bool targetReadable, int source, std::uint64_t size, const std::string &path);

} // namespace tallyra
