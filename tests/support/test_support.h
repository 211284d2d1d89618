#pragma once

#include "base/byte_reader.h"
#include "base/error.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace tallyra::testing {

namespace fs = std::filesystem;

// A folder of its own for each test, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        static std::atomic<int> serial{0};
        path_ =
            fs::temp_directory_path() / ("tallyra-test-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
        fs::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const fs::path &path() const { return path_; }
    std::string operator/(const std::string &name) const { return (path_ / name).string(); }

    // Writes `bytes` as the file `name` and gives its path.
    std::string Write(const std::string &name, const std::string &bytes) const;

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    fs::path path_;
};

inline std::string Slurp(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void Spit(const std::string &path, const std::string &bytes) { std::ofstream(path, std::ios::binary) << bytes; }

inline std::string ScratchFolder::Write(const std::string &name, const std::string &bytes) const
{
    const std::string path = *this / name;
    Spit(path, bytes);
    return path;
}

// The message of the `Caught` that `action` raises; empty when it raises
// none. Any other exception escapes and fails the test.
template <typename Caught = Error>
std::string MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Caught &e) {
        return e.what();
    }
    return {};
}

// Reads `text` through a small buffer, so that lines and numbers cross
// refills as they do in large files.
inline ByteReader StringReader(const std::string &text, std::size_t bufferSize = 7)
{
    auto offset = std::make_shared<std::size_t>(0);
    return ByteReader(
        [text, offset](std::uint8_t *buffer, std::size_t capacity) {
            const std::size_t n = std::min(capacity, text.size() - *offset);
            std::memcpy(buffer, text.data() + *offset, n);
            *offset += n;
            return n;
        },
        bufferSize);
}

// The most memory this process has held so far.
inline long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

inline long PeakResidentMegabytes() { return PeakResidentKilobytes() / 1024; }

} // namespace tallyra::testing
