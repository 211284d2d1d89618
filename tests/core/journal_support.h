#pragma once

#include "markers/marker_store.h"
#include "journal/journal.h"
#include "journal/journal_reader.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace tallyra::testing {

// What a journal's writer thread reported, gathered safely from it.
class Troubles {
public:
    JournalWriter::TroubleHandler Handler()
    {
        return [this](const std::string &message) {
            const std::lock_guard lock(mutex_);
            messages_.push_back(message);
        };
    }
    std::vector<std::string> Messages()
    {
        const std::lock_guard lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> messages_;
};

// A picture on disk, a store over it and a journal of it in a state folder
// of the test's own.
class JournalFixture {
protected:
    JournalFixture() : picture_(folder_.Write("cells.bmp", "not really a picture")) { store_.SetBounds(640, 480); }

    std::filesystem::path StateFolder() const { return folder_.path() / "state" / "tallyra"; }

    // The store that the journal's replay gives.
    static MarkerStore Restored(const JournalContent &content)
    {
        MarkerStore restored;
        RestoreJournal(content, restored);
        return restored;
    }

    static void ExpectSameStore(const MarkerStore &replayed, const MarkerStore &store)
    {
        EXPECT_EQ(replayed.PointSize(), store.PointSize());
        EXPECT_EQ(replayed.Markers(), store.Markers());
        for (MarkerClass c : kMarkerClasses)
            EXPECT_EQ(replayed.ClassCount(c), store.ClassCount(c));
    }

    ScratchFolder folder_;
    std::string picture_;
    MarkerStore store_;
    Troubles troubles_;
};

} // namespace tallyra::testing
