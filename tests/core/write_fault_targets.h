#pragma once

#include "writer_test_support.h"

#include <sys/mount.h>

#include <functional>
#include <string>
#include <vector>

namespace tallyra::testing {

// The places where a save fails.
enum class FaultTarget {
    // Takes the file in place and fails every write with ENOSPC.
    FullDevice,
    // A file system that the save overflows, beside an earlier file.
    TinyFileSystem,
    // The same, the earlier file having a second name, so that it is
    // written in place.
    TwoNamesOnTinyFileSystem,
    // The same, in a folder that takes no new file but with a file that
    // may be written, which is written in place too.
    LockedFolderOnTinyFileSystem,
    MissingFolder,
    // A folder stands where the file should go.
    FolderAsTarget,
    ReadOnlyFolder,
    ReadOnlyFile,
};

struct FaultTargetRow {
    FaultTarget target;
    const char *name;
    // Joins a save's name to the target's in a case name.
    const char *preposition;
};

// Every writer's fault table runs over all of these.
inline constexpr FaultTargetRow kFaultTargets[] = {
    {FaultTarget::FullDevice, "FullDevice", "On"},
    {FaultTarget::TinyFileSystem, "TinyFileSystem", "On"},
    {FaultTarget::TwoNamesOnTinyFileSystem, "TwoNamesOnTinyFileSystem", "On"},
    {FaultTarget::LockedFolderOnTinyFileSystem, "LockedFolderOnTinyFileSystem", "On"},
    {FaultTarget::MissingFolder, "MissingFolder", "Into"},
    {FaultTarget::FolderAsTarget, "FolderAsTarget", "Onto"},
    {FaultTarget::ReadOnlyFolder, "ReadOnlyFolder", "Into"},
    {FaultTarget::ReadOnlyFile, "ReadOnlyFile", "Over"},
};

inline void PrintTo(const FaultTargetRow &row, std::ostream *out) { *out << row.name; }

inline constexpr const char *kFullDevice = "/dev/full";
inline constexpr int kTinyFileSystemBytes = 64 * 1024;

inline bool OnTinyFileSystem(FaultTarget target)
{
    return target == FaultTarget::TinyFileSystem || target == FaultTarget::TwoNamesOnTinyFileSystem
           || target == FaultTarget::LockedFolderOnTinyFileSystem;
}

// Whether the save runs out of space there, rather than being refused.
inline bool RunsOutOfSpace(FaultTarget target) { return target == FaultTarget::FullDevice || OnTinyFileSystem(target); }

// The message a picture writer gives on `target` when saving to `path`.
inline std::string PictureFaultMessage(FaultTarget target, const std::string &path)
{
    return RunsOutOfSpace(target) ? "Stream write error" : "Cannot create file " + path;
}

// A path where saving the file `name` fails as `target` says, in the folder
// "target" of `scratch`, with an earlier file there where one can be. The
// tiny file system stays mounted while this lives.
class FaultyPath {
public:
    FaultyPath(FaultTarget target, const ScratchFolder &scratch, const std::string &name)
        : target_(target), folder_(scratch.path() / "target"), path_((folder_ / name).string())
    {
        fs::create_directories(folder_);
        switch (target) {
        case FaultTarget::FullDevice:
            if (!fs::exists(kFullDevice))
                unavailable_ = "this system has no /dev/full";
            path_ = kFullDevice;
            earlier_ = false;
            break;
        case FaultTarget::TinyFileSystem:
        case FaultTarget::TwoNamesOnTinyFileSystem:
        case FaultTarget::LockedFolderOnTinyFileSystem:
            if (::mount("tmpfs", folder_.c_str(), "tmpfs", 0, ("size=" + std::to_string(kTinyFileSystemBytes)).c_str())
                != 0)
                unavailable_ = "a tiny tmpfs cannot be mounted here (needs root)";
            else
                mounted_ = true;
            break;
        case FaultTarget::MissingFolder:
            path_ = (folder_ / "gone" / name).string();
            earlier_ = false;
            break;
        case FaultTarget::FolderAsTarget:
            fs::create_directories(path_);
            earlier_ = false;
            break;
        case FaultTarget::ReadOnlyFolder:
        case FaultTarget::ReadOnlyFile:
            break;
        }
        if (Guarded() && unavailable_.empty())
            unavailable_ = UnprivilegedCannotReach(folder_);
        if (!unavailable_.empty())
            return;
        if (earlier_) {
            Spit(path_, kEarlier);
            earlierNames_.push_back(name);
        }
        if (target == FaultTarget::TwoNamesOnTinyFileSystem) {
            fs::create_hard_link(path_, folder_ / kSecondName);
            earlierNames_.push_back(kSecondName);
        }
        if (target == FaultTarget::LockedFolderOnTinyFileSystem)
            fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read
                                       | fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);
        if (target == FaultTarget::ReadOnlyFolder || target == FaultTarget::LockedFolderOnTinyFileSystem)
            fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                         | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        if (target == FaultTarget::ReadOnlyFile) {
            fs::permissions(folder_, fs::perms::all);
            fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
    }
    ~FaultyPath()
    {
        fs::permissions(folder_, fs::perms::owner_all);
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    FaultyPath(const FaultyPath &) = delete;
    FaultyPath &operator=(const FaultyPath &) = delete;

    static inline const std::string kEarlier = "the count saved before";
    static inline const std::string kSecondName = "second name";

    // Why this machine cannot offer the target; empty when it can.
    const std::string &unavailable() const { return unavailable_; }
    const std::string &path() const { return path_; }
    const fs::path &folder() const { return folder_; }
    // Whether an earlier file lies at the path, to be kept.
    bool earlier() const { return earlier_; }
    // The names of the earlier file in the folder, in order.
    const std::vector<std::string> &earlierNames() const { return earlierNames_; }

    // The message of `save`, run as an unprivileged user where the test runs
    // as root and the target is one that permission bits guard: they do not
    // stop root.
    std::string MessageOfSave(const std::function<void()> &save) const
    {
        return Guarded() ? MessageOfUnprivileged(save) : MessageOf(save);
    }

private:
    // Whether permission bits guard the target, so that a save to it runs
    // as an unprivileged user.
    bool Guarded() const
    {
        return target_ == FaultTarget::ReadOnlyFolder || target_ == FaultTarget::ReadOnlyFile
               || target_ == FaultTarget::LockedFolderOnTinyFileSystem;
    }

    FaultTarget target_;
    fs::path folder_;
    std::string path_;
    std::string unavailable_;
    bool earlier_ = true;
    std::vector<std::string> earlierNames_;
    bool mounted_ = false;
};

} // namespace tallyra::testing
