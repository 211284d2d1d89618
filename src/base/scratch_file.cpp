#include "base/scratch_file.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace tallyra {

namespace {

constexpr const char *kUniqueEnding = ".XXXXXX";
constexpr const char *kTemporaryName = "tallyra";

// The name is taken back at once, so none is left behind whatever happens.
int OpenUnnamed(std::string pattern)
{
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(pattern.c_str());
    return fd;
}

} // namespace

int OpenScratchFile(const std::string &path)
{
    int fd = OpenUnnamed(path + kUniqueEnding);
    if (fd >= 0)
        return fd;
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (!error)
        fd = OpenUnnamed((temporary / kTemporaryName).string() + kUniqueEnding);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category());
    return fd;
}

} // namespace tallyra
