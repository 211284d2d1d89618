#pragma once

#include "journal/journal_reader.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace tallyra {

// A journal left in the state folder: a count that a crash, a kill or a
// power cut ended before it was exported.
struct UnfinishedCount {
    std::filesystem::path file;
    // Its picture's path stays empty when the journal does not read.
    JournalContent content;
    // Why it does not read, or where it is damaged (DamageNote); empty for a
    // journal that reads whole.
    std::string error;
};

// The journals in `folder`, the latest first, each read without changing
// it. Raises Error when the folder exists but cannot be read.
std::vector<UnfinishedCount> UnfinishedCounts(const std::filesystem::path &folder);

// When a journal was written, as a user reads it: "2027-01-04 10:42", local
// time.
std::string JournalDate(std::chrono::system_clock::time_point written);

} // namespace tallyra
