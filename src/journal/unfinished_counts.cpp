#include "journal/unfinished_counts.h"

#include "base/error.h"
#include "journal/journal_folder.h"

#include <algorithm>
#include <ctime>

namespace tallyra {

std::vector<UnfinishedCount> UnfinishedCounts(const std::filesystem::path &folder)
{
    std::vector<UnfinishedCount> counts;
    for (const std::filesystem::path &file : JournalFiles(folder)) {
        UnfinishedCount count{file, {}, {}};
        try {
            count.content = ReadJournal(file);
            count.error = DamageNote(count.content);
        } catch (const Error &e) {
            count.error = e.what();
        }
        counts.push_back(std::move(count));
    }
    std::sort(counts.begin(), counts.end(), [](const UnfinishedCount &a, const UnfinishedCount &b) {
        return a.content.written != b.content.written ? a.content.written > b.content.written : a.file < b.file;
    });
    return counts;
}

std::string JournalDate(std::chrono::system_clock::time_point written)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(written);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    return std::string(text, std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local));
}

} // namespace tallyra
