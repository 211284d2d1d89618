#include "base/error.h"
#include "journal/journal.h"
#include "journal/journal_format.h"
#include "journal/journal_reader.h"
#include "core/journal_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// The bytes of a journal of five additions, and where each change's record
// begins and where the last one ends.
class JournalBytes : public JournalFixture, public ::testing::Test {
protected:
    JournalBytes()
    {
        Journal journal(store_, StateFolder(), troubles_.Handler());
        journal.Begin(IdentifyPicture(picture_));
        for (int i = 0; i < 5; ++i) {
            store_.AddMarker(kMarkerClasses[i % 4], 10 * i, 20 * i);
            journal.Settle();
            ends_.push_back(Slurp(journal.File().string()).size());
        }
        bytes_ = Slurp(journal.File().string());
    }

    static JournalContent Replay(const std::string &bytes)
    {
        return ReplayJournal(std::span(reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()));
    }

    // The markers there were after the first `changes` changes.
    std::vector<MarkerPlace> After(std::size_t changes) const
    {
        std::vector<MarkerPlace> places;
        for (std::size_t i = 0; i < changes; ++i)
            places.push_back(PlaceOf(store_.At(i)));
        return places;
    }

    std::string bytes_;
    std::vector<std::size_t> ends_;
};

TEST_F(JournalBytes, DropsATornLastRecordWhereverItWasCut)
{
    const std::size_t lastStart = ends_[3];
    for (std::size_t cut = lastStart + 1; cut < bytes_.size(); ++cut) {
        const JournalContent content = Replay(bytes_.substr(0, cut));
        EXPECT_EQ(content.end, RecordsEnd::Torn) << cut;
        EXPECT_EQ(content.changes, 4U) << cut;
        EXPECT_EQ(content.markers, After(4)) << cut;
        EXPECT_EQ(DamageNote(content), "");
    }
    const JournalContent whole = Replay(bytes_.substr(0, lastStart));
    EXPECT_EQ(whole.end, RecordsEnd::Complete);
    EXPECT_EQ(whole.markers, After(4));
}

TEST_F(JournalBytes, DropsALastRecordThatIsGarbledOrZeroed)
{
    std::string garbled = bytes_;
    garbled[garbled.size() - 6] ^= 0x10;
    EXPECT_EQ(Replay(garbled).end, RecordsEnd::Torn);
    EXPECT_EQ(Replay(garbled).markers, After(4));

    std::string zeroed = bytes_.substr(0, ends_[2]) + std::string(bytes_.size() - ends_[2], '\0');
    EXPECT_EQ(Replay(zeroed).end, RecordsEnd::Torn);
    EXPECT_EQ(Replay(zeroed).markers, After(3));
}

TEST_F(JournalBytes, StopsAtADamagedRecordInTheMiddleAndSaysSo)
{
    std::string damaged = bytes_;
    damaged[ends_[1] + 7] ^= 0x01;
    const JournalContent content = Replay(damaged);
    EXPECT_EQ(content.end, RecordsEnd::Damaged);
    EXPECT_EQ(content.changes, 2U);
    EXPECT_EQ(content.markers, After(2));
    EXPECT_EQ(DamageNote(content), "the journal is damaged after 2 changes: the count is as they left it, and "
                                   "what came after them is lost");
}

// A record that reads but that the store could not have made (a marker
// removed past the end) ends the replay like damage.
TEST_F(JournalBytes, StopsAtAChangeTheStoreCouldNotHaveMade)
{
    JournalRecords records;
    records.Removal(9);
    const JournalContent content = Replay(bytes_ + std::string(records.Bytes()) + bytes_.substr(ends_[3]));
    EXPECT_EQ(content.end, RecordsEnd::Damaged);
    EXPECT_EQ(content.markers, After(5));
}

TEST_F(JournalBytes, RefusesWhatIsNoJournalOrOfANewerVersion)
{
    EXPECT_EQ(MessageOf([&] { Replay("; cells.bmp\r\nR 1 1\r\n"); }), "not a journal");
    EXPECT_EQ(MessageOf([&] { Replay(""); }), "not a journal");
    EXPECT_EQ(MessageOf([&] { Replay(bytes_.substr(0, 40)); }), "the journal's start is damaged");
    std::string headless = bytes_;
    headless[kJournalMagic.size() + 6] ^= 0x01;
    EXPECT_EQ(MessageOf([&] { Replay(headless); }), "the journal's start is damaged");

    // The header's version is its first field; a newer one is refused even
    // where everything else would read.
    std::string newer = bytes_;
    const std::size_t header = kJournalMagic.size();
    const std::size_t length = std::uint8_t(newer[header]) | std::uint8_t(newer[header + 1]) << 8;
    newer[header + 5] = char(kJournalVersion + 1);
    const auto *record = reinterpret_cast<const Bytef *>(newer.data() + header);
    const std::uint32_t crc = std::uint32_t(::crc32(0, record, uInt(5 + length)));
    for (int i = 0; i < 4; ++i)
        newer[header + 5 + length + std::size_t(i)] = char(crc >> (8 * i) & 0xFF);
    EXPECT_EQ(MessageOf([&] { Replay(newer); }),
              "a journal of a newer version (" + std::to_string(kJournalVersion + 1) + ") of Tallyra");
}

TEST_F(JournalBytes, NamesItsPicture)
{
    const JournalContent content = Replay(bytes_);
    EXPECT_EQ(content.picture, IdentifyPicture(picture_));
    EXPECT_EQ(content.changes, 5U);
    EXPECT_EQ(content.markers, After(5));
}

// Rejections and rejections taken back replay to the places that stand;
// one taken back that was never made, or a diameter no picture holds, is
// damage.
TEST_F(JournalBytes, ReplaysTheRejectionsThatStand)
{
    const RejectedPlace a{{MarkerClass::R, 40, 50}, 14.5F};
    const RejectedPlace b{{MarkerClass::G, 70, 20}, 9.25F};
    JournalRecords records;
    records.Rejection(a, true);
    records.Rejection(b, true);
    records.Rejection(a, false);
    const JournalContent content = Replay(bytes_ + std::string(records.Bytes()));
    EXPECT_EQ(content.end, RecordsEnd::Complete);
    EXPECT_EQ(content.rejected, std::vector{b});
    EXPECT_EQ(content.markers, After(5));

    JournalRecords never;
    never.Rejection(a, false);
    EXPECT_EQ(Replay(bytes_ + std::string(never.Bytes())).end, RecordsEnd::Damaged);
    JournalRecords nothing;
    nothing.Rejection({{MarkerClass::R, 1, 1}, 0.0F}, true);
    EXPECT_EQ(Replay(bytes_ + std::string(nothing.Bytes())).end, RecordsEnd::Damaged);
}

// A journal that starts afresh, as after an export, begins with the
// rejections that stand.
TEST_F(JournalBytes, ANewFileBeginsWithTheRejectionsThatStand)
{
    const RejectedPlace a{{MarkerClass::R, 40, 50}, 14.5F};
    Journal journal(store_, StateFolder(), troubles_.Handler());
    journal.Begin(IdentifyPicture(picture_), {a});
    journal.Rejection({{MarkerClass::K, 9, 9}, 10.0F}, true);
    journal.Remove();
    store_.AddMarker(MarkerClass::B, 1, 2);
    journal.Settle();
    const JournalContent content = ReadJournal(journal.File());
    EXPECT_EQ(content.rejected, (std::vector<RejectedPlace>{a, {{MarkerClass::K, 9, 9}, 10.0F}}));
    EXPECT_EQ(content.markers.size(), 6U);
}

TEST(JournalRecords, KeepsOnlyTheEndOfConsecutiveMovesOfOneMarker)
{
    JournalRecords once;
    once.Move(3, 7, 8);
    JournalRecords dragged;
    dragged.Move(3, 1, 1);
    dragged.Move(3, 4, 5);
    dragged.Move(3, 7, 8);
    EXPECT_EQ(dragged.Bytes(), once.Bytes());

    JournalRecords two;
    two.Move(3, 1, 1);
    two.Move(4, 1, 1);
    two.Move(3, 1, 1);
    JournalRecords single;
    single.Move(3, 1, 1);
    EXPECT_EQ(two.Bytes().size(), 3 * single.Bytes().size());
}

} // namespace
