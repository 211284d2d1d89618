#include "base/in_place_overwrite.h"

#include "base/unique_fd.h"
#include "writer_test_support.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cerrno>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// A file overwritten in place keeps its old content unless the new content
// got in whole. The targets are memory files whose seals make the system
// refuse a write at a chosen step, as a full disk or a quota would.

const std::string kOld = "the count saved before, in full";
const std::string kShorter = "the new count";
const std::string kLonger = "the count saved now, which is a good deal longer";

enum class Seal { None, Grow, Shrink };

struct OverwriteCase {
    const char *name;
    Seal seal;
    const std::string &content;
    // The error number the overwrite raises; 0 where it succeeds.
    int error;
    const std::string &after;
};

void PrintTo(const OverwriteCase &c, std::ostream *out) { *out << c.name; }

int MemoryFile(const std::string &content)
{
    const int fd = ::memfd_create("target", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::pwrite(fd, content.data(), content.size(), 0), ssize_t(content.size()));
    return fd;
}

std::string ContentOf(int fd)
{
    std::string content(std::size_t(::lseek(fd, 0, SEEK_END)), '\0');
    EXPECT_EQ(::pread(fd, content.data(), content.size(), 0), ssize_t(content.size()));
    return content;
}

class InPlaceOverwrite : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(InPlaceOverwrite, GivesTheNewContentOrKeepsTheOld)
{
    const OverwriteCase &c = GetParam();
    const ScratchFolder scratch;
    const UniqueFd target(MemoryFile(kOld));
    const UniqueFd source(MemoryFile(c.content));
    if (c.seal != Seal::None) {
        ASSERT_EQ(::fcntl(target.get(), F_ADD_SEALS, c.seal == Seal::Grow ? F_SEAL_GROW : F_SEAL_SHRINK), 0);
    }
    int error = 0;
    try {
        OverwriteInPlace(target.get(), true, source.get(), c.content.size(), scratch / "count.txt");
    } catch (const std::system_error &e) {
        error = e.code().value();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ContentOf(target.get()), c.after);
    EXPECT_TRUE(fs::is_empty(scratch.path())) << "the copy of the old content was left behind";
}

const OverwriteCase kOverwriteCases[] = {
    {"Longer", Seal::None, kLonger, 0, kLonger},
    {"Shorter", Seal::None, kShorter, 0, kShorter},
    // The space is reserved first, so the file is never touched.
    {"LongerOnAFileThatCannotGrow", Seal::Grow, kLonger, EPERM, kOld},
    // Refused only at the end, once the new bytes are in: the old go back.
    {"ShorterOnAFileThatCannotShrink", Seal::Shrink, kShorter, EPERM, kOld},
};

INSTANTIATE_TEST_SUITE_P(Targets, InPlaceOverwrite, ::testing::ValuesIn(kOverwriteCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
