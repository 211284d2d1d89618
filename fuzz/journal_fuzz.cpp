#include "base/error.h"
#include "markers/marker_store.h"
#include "journal/journal_format.h"
#include "journal/journal_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

using namespace tallyra;

namespace {

[[noreturn]] void Finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool Documented(const std::string &message)
{
    return message == "not a journal" || message == "the journal's start is damaged"
           || (message.starts_with("a journal of a newer version (") && message.ends_with(") of Tallyra"));
}

} // namespace

// Any bytes as a journal left behind: only the reader's own messages may
// escape, the store it gives holds no more than a store can, and that store
// written as a journal's start, with the rejections and decisions in force,
// replays to itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    JournalContent content;
    try {
        content = ReplayJournal(std::span(data, size));
    } catch (const Error &e) {
        if (!Documented(e.what()))
            Finding(e.what());
        return 0;
    }
    if (content.markers.size() > MarkerStore::kCapacity)
        Finding("more markers than a store holds");

    MarkerStore store;
    RestoreJournal(content, store);
    JournalRecords records;
    records.Header(content.picture);
    records.Start(store.PointSize(), store.Markers());
    for (const RejectedPlace &rejected : content.rejected)
        records.Rejection(rejected, true);
    for (const SecondCountDecision &decided : content.decided)
        records.Decided(decided, true);
    const std::string_view bytes = records.Bytes();
    const JournalContent again =
        ReplayJournal(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    if (again.markers != content.markers || again.pointSize != content.pointSize || again.picture != content.picture
        || again.rejected != content.rejected || again.decided != content.decided || again.end != RecordsEnd::Complete)
        Finding("the replayed store does not replay to itself");
    return 0;
}
