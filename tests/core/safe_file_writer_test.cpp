#include "base/safe_file_writer.h"

#include "writer_test_support.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tallyra;
using namespace tallyra::testing;

namespace {

// A save replaces the file's content, not the file: whoever owned it, may
// use it or reaches it by another name or a link still finds it afterwards.

enum class Target {
    // The file may be written, but its folder takes no new file.
    LockedFolder,
    // Owned by another user, shared through a group.
    OtherOwner,
    // The name saved to is a link to a file not made yet.
    LinkToNothing,
    LinkToFile,
    // The file has a second name beside the one saved to.
    TwoNames,
};

// A group that the unprivileged user belongs to besides its own.
constexpr gid_t kSharedGroup = 100;
constexpr int kShared = 0666;
constexpr int kGroupShared = 0664;
// The umask decides, or whoever saves owns the file.
constexpr int kAny = -1;

struct IdentityCase {
    const char *name;
    Target target;
    bool unprivileged;
    // Every name in the folder afterwards; each must read the new content.
    std::vector<std::string> names;
    int mode;
    int owner;
    int group;
};

void PrintTo(const IdentityCase &c, std::ostream *out) { *out << c.name; }

const std::string kSaved = "count.txt";
const std::string kLinkTarget = "real.txt";
const std::string kSecondName = "other.txt";
const std::string kEarlier = "the count saved before";
const std::string kNew = "the count saved now";

class SaveKeepsIdentity : public ::testing::TestWithParam<IdentityCase> {
protected:
    SaveKeepsIdentity() : folder(scratch.path() / "shared") { fs::create_directory(folder); }

    std::string At(const std::string &name) const { return (folder / name).string(); }

    void MakeFile(const std::string &name, int mode) const
    {
        Spit(At(name), kEarlier);
        ::chmod(At(name).c_str(), mode_t(mode));
    }

    void Prepare(Target target, bool unprivileged) const
    {
        switch (target) {
        case Target::LockedFolder:
            MakeFile(kSaved, kShared);
            break;
        case Target::OtherOwner:
            MakeFile(kSaved, kGroupShared);
            ASSERT_EQ(::chown(At(kSaved).c_str(), unprivileged ? 0 : kNobody, kSharedGroup), 0);
            break;
        case Target::LinkToNothing:
            fs::create_symlink(kLinkTarget, At(kSaved));
            break;
        case Target::LinkToFile:
            MakeFile(kLinkTarget, kShared);
            fs::create_symlink(kLinkTarget, At(kSaved));
            break;
        case Target::TwoNames:
            MakeFile(kSaved, kShared);
            fs::create_hard_link(At(kSaved), At(kSecondName));
            break;
        }
        ::chmod(folder.c_str(), target == Target::LockedFolder ? 0555 : 0777);
    }

    ScratchFolder scratch;
    fs::path folder;
};

TEST_P(SaveKeepsIdentity, NewContentUnderEveryName)
{
    const IdentityCase &c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving files to other users needs root";
    if (c.unprivileged) {
        if (const std::string reason = UnprivilegedCannotReach(folder, {kSharedGroup}); !reason.empty())
            GTEST_SKIP() << reason;
    }
    Prepare(c.target, c.unprivileged);
    const auto save = [&] {
        SafeFileWriter file(At(kSaved));
        file.Write(kNew.data(), kNew.size());
        file.Commit();
    };
    const std::string message = c.unprivileged ? MessageOfUnprivileged(save, {kSharedGroup}) : MessageOf(save);
    ::chmod(folder.c_str(), 0755);

    EXPECT_EQ(message, "");
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
    for (const std::string &name : names)
        EXPECT_EQ(Slurp(At(name)), kNew) << name;
    if (c.target == Target::LinkToNothing || c.target == Target::LinkToFile) {
        EXPECT_TRUE(fs::is_symlink(At(kSaved)));
    }
    struct stat saved {};
    ASSERT_EQ(::stat(At(kSaved).c_str(), &saved), 0);
    if (c.mode != kAny) {
        EXPECT_EQ(int(saved.st_mode & 07777), c.mode);
    }
    if (c.owner != kAny) {
        EXPECT_EQ(int(saved.st_uid), c.owner);
        EXPECT_EQ(int(saved.st_gid), c.group);
    }
}

constexpr int kRoot = 0;
constexpr int kNobodyId = int(kNobody);
constexpr int kSharedGroupId = int(kSharedGroup);

const IdentityCase kIdentityCases[] = {
    {"LockedFolderAsRoot", Target::LockedFolder, false, {kSaved}, kShared, kRoot, kRoot},
    {"LockedFolderUnprivileged", Target::LockedFolder, true, {kSaved}, kShared, kRoot, kRoot},
    {"OtherOwnerAsRoot", Target::OtherOwner, false, {kSaved}, kGroupShared, kNobodyId, kSharedGroupId},
    // Only root may give a file away, so the saver becomes its owner; the group stays.
    {"OtherOwnerUnprivileged", Target::OtherOwner, true, {kSaved}, kGroupShared, kNobodyId, kSharedGroupId},
    {"LinkToNothingAsRoot", Target::LinkToNothing, false, {kSaved, kLinkTarget}, kAny, kAny, kAny},
    {"LinkToNothingUnprivileged", Target::LinkToNothing, true, {kSaved, kLinkTarget}, kAny, kAny, kAny},
    {"LinkToFileAsRoot", Target::LinkToFile, false, {kSaved, kLinkTarget}, kShared, kRoot, kRoot},
    {"LinkToFileUnprivileged", Target::LinkToFile, true, {kSaved, kLinkTarget}, kShared, kNobodyId, kNobodyId},
    {"TwoNamesAsRoot", Target::TwoNames, false, {kSaved, kSecondName}, kShared, kRoot, kRoot},
    {"TwoNamesUnprivileged", Target::TwoNames, true, {kSaved, kSecondName}, kShared, kRoot, kRoot},
};

INSTANTIATE_TEST_SUITE_P(Files, SaveKeepsIdentity, ::testing::ValuesIn(kIdentityCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
