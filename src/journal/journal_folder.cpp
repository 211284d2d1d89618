/*
 * Works out where journals lie on disk, gives each picture a file name there, lists the files and
 * makes the folder. JournalFolder only computes a path and creates nothing, so MakePrivateFolder
 * has to run before a file can be made in a new folder. JournalFileOf and JournalFiles share one
 * extension: a file named without it would not be listed.
 */
#include "journal/journal_folder.h"

#include "base/error.h"
#include "base/fnv1a.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace tallyra {

namespace {

constexpr std::string_view kExtension = ".journal";

std::filesystem::path HomeFolder()
{
    const char *home = std::getenv("HOME");
    if (home && *home)
        return home;
    // A desktop session always sets HOME; a service or a bare shell may not.
    const passwd *user = ::getpwuid(::getuid());
    // getpwuid returns storage that a later call may overwrite; the returned path takes its own
    // copy of the string.
    if (user && user->pw_dir && *user->pw_dir)
        return user->pw_dir;
    throw Error("No home folder to keep the journal in: HOME is not set");
}

} // namespace

std::filesystem::path JournalFolder()
{
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state && std::filesystem::path(state).is_absolute())
        return std::filesystem::path(state) / "tallyra";
    return HomeFolder() / ".local" / "state" / "tallyra";
}

std::filesystem::path JournalFileOf(const std::filesystem::path &folder, const std::string &pictureKeyPath)
{
    constexpr char kDigits[] = "0123456789abcdef";
    std::string name(16, '0');
    // A stable name for the path, the same in every build.
    std::uint64_t hash = Fnv1a(pictureKeyPath);
    // Fills from the last digit back, four bits at a time, so the name reads as the hash in hex
    // with leading zeros: 0x2f gives fourteen zeros and then "2f". Sixteen digits hold all 64
    // bits.
    for (std::size_t i = name.size(); i-- > 0; hash >>= 4)
        name[i] = kDigits[hash & 0xF];
    return folder / (name + std::string(kExtension));
}

std::vector<std::filesystem::path> JournalFiles(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error == std::errc::no_such_file_or_directory)
        return files;
    // A failed increment sets `error` and ends the loop, as a failed opening keeps it from
    // starting; both are raised below, so a partial list is never returned.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        std::error_code ignored;
        // An entry whose status cannot be read, such as one removed meanwhile, counts as no
        // regular file and is skipped without ending the listing.
        if (entries->path().extension() == kExtension && entries->is_regular_file(ignored))
            files.push_back(entries->path());
    }
    if (error)
        throw Error("Cannot read the folder " + folder.string() + ": " + error.message());
    return files;
}

void MakePrivateFolder(const std::filesystem::path &folder)
{
    std::error_code ignored;
    if (folder.empty() || std::filesystem::is_directory(folder, ignored))
        return;
    // mkdir makes one level only, so the parents come first. The recursion ends at a folder that
    // exists, at the root, or at the empty parent of a relative path.
    if (folder.has_relative_path() && folder.parent_path() != folder)
        MakePrivateFolder(folder.parent_path());
    // EEXIST passes because another process may have made the folder since the check above. The
    // mode applies only to folders made here; an existing one keeps its own.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw std::system_error(errno, std::generic_category(), folder.string());
}

} // namespace tallyra
