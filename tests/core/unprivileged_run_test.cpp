/*
 * Checks that, in a run as root, an action given to MessageOfUnprivileged runs in a child as
 * another user while the parent alone comes back with its message. Each EscapeCase throws
 * something different, or nothing, and the failures the helper reports are caught and compared
 * with what the case expects. A second test asks UnprivilegedCannotReach about a folder behind a
 * closed one. Run as another user, both tests skip, since the helpers would start no child.
 */
#include "base/error.h"
#include "writer_test_support.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <stdexcept>
#include <string>

#include <unistd.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// Whatever the action throws, the child ends and only the parent goes on:
// a child that returned into the test program would run the rest of the
// suite as the unprivileged user.
struct EscapeCase {
    const char *name;
    std::function<void()> action;
    std::string message;
    // Part of the failure the parent reports; empty when it reports none.
    std::string failure;
};

void PrintTo(const EscapeCase &c, std::ostream *out) { *out << c.name; }

class UnprivilegedRun : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(UnprivilegedRun, EndsInTheChildWhateverTheActionThrows)
{
    const EscapeCase &c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a run as root drops to another user in a child";
    const pid_t parent = ::getpid();
    ::testing::TestPartResultArray failures;
    std::string message;
    {
        // Failures raised on this thread go into `failures` while the reporter lives. The block
        // ends before the assertions, whose own failures would otherwise be caught here too.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        message = MessageOfUnprivileged(c.action);
    }
    ASSERT_EQ(::getpid(), parent) << "the child came back";
    EXPECT_EQ(message, c.message);
    if (c.failure.empty()) {
        EXPECT_EQ(failures.size(), 0);
    } else {
        ASSERT_EQ(failures.size(), 1);
        EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(c.failure), std::string::npos)
            << failures.GetTestPartResult(0).message();
    }
}

// An Error counts as the action's ordinary message. The other exceptions get past MessageOf, so
// the child exits with kEscapedStatus and the parent adds one failure.
INSTANTIATE_TEST_SUITE_P(
    Actions, UnprivilegedRun,
    ::testing::Values(EscapeCase{"Quiet", [] {}, "", ""},
                      EscapeCase{"RunsAsNobody", [] { throw Error(std::to_string(::getuid())); },
                                 std::to_string(kNobody), ""},
                      EscapeCase{"ThrowsAnotherException", [] { throw std::runtime_error("not ours"); }, "not ours",
                                 "the unprivileged run threw: not ours"},
                      EscapeCase{"ThrowsANumber", [] { throw 7; }, "an exception of no standard type",
                                 "the unprivileged run threw: an exception of no standard type"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UnprivilegedReach, NamesAFolderClosedToOthers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a run as root drops to another user";
    const ScratchFolder scratch;
    const fs::path closed = scratch.path() / "closed";
    const fs::path inside = closed / "inside";
    fs::create_directories(inside);
    ::chmod(closed.c_str(), 0700);
    // Mode 0700 leaves `closed` to its owner, so the bits of `inside` do not matter: the way to it
    // is barred.
    EXPECT_NE(UnprivilegedCannotReach(inside).find(inside.string()), std::string::npos);
    EXPECT_EQ(UnprivilegedCannotReach("/"), "");
}

} // namespace
