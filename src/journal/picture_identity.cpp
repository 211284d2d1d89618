#include "journal/picture_identity.h"

#include "base/error.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>

namespace tallyra {

namespace {

std::optional<PictureIdentity> Look(const std::string &keyPath)
{
    struct stat status {};
    if (::stat(keyPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return PictureIdentity{keyPath, std::uint64_t(status.st_size),
                           std::int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

} // namespace

std::string PictureKeyPath(const std::string &path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return std::filesystem::path(path).lexically_normal().string();
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute.lexically_normal() : resolved).string();
}

PictureIdentity IdentifyPicture(const std::string &path)
{
    const auto identity = Look(PictureKeyPath(path));
    if (!identity)
        throw Error("Cannot open file " + path);
    return *identity;
}

PictureState PictureStateNow(const PictureIdentity &recorded)
{
    const auto now = Look(recorded.path);
    if (!now)
        return PictureState::Missing;
    return *now == recorded ? PictureState::Unchanged : PictureState::Changed;
}

} // namespace tallyra
