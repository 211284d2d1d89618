#pragma once

#include "markers/marker_store.h"
#include "journal/journal.h"
#include "journal/journal_format.h"
#include "journal/journal_reader.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <zlib.h>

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

// One record as a journal frames it, whatever its payload holds.
inline std::string Framed(RecordType type, const std::string &payload)
{
    std::string record;
    for (std::size_t i = 0; i < 4; ++i)
        record += char(payload.size() >> (8 * i) & 0xFF);
    record += char(type);
    record += payload;
    const auto crc = std::uint32_t(::crc32(0, reinterpret_cast<const Bytef *>(record.data()), uInt(record.size())));
    for (int i = 0; i < 4; ++i)
        record += char(crc >> (8 * i) & 0xFF);
    return record;
}

// The bytes of a journal as a program writing `version` would have headed
// them: the header's first field, its checksum made again.
inline std::string WithVersion(std::string bytes, std::uint16_t version)
{
    const std::size_t header = kJournalMagic.size();
    const std::size_t length = std::uint8_t(bytes[header]) | std::uint8_t(bytes[header + 1]) << 8;
    std::string payload = bytes.substr(header + 5, length);
    payload[0] = char(version & 0xFF);
    payload[1] = char(version >> 8);
    return bytes.substr(0, header) + Framed(RecordType::Header, payload) + bytes.substr(header + 5 + length + 4);
}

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
