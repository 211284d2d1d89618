#pragma once

#include "base/raster.h"
#include "render/row_source.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <grp.h>
#include <unistd.h>

namespace tallyra::testing {

// Every pixel differs from its neighbours and its channels from each other,
// so a swapped channel, row or column shows.
inline Raster NoisyPicture(int width, int height)
{
    Raster picture(width, height);
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            picture.SetPixel(x, y, {std::uint8_t(state), std::uint8_t(state >> 8), std::uint8_t(state >> 16)});
        }
    return picture;
}

// Soft colour gradients with a little grain, like a stained micrograph.
inline Raster SmoothPicture(int width, int height)
{
    Raster picture(width, height);
    std::uint32_t state = 88172645u;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const int grain = int(state >> 29) - 4;
            auto channel = [grain](int v) { return std::uint8_t(std::clamp(v + grain, 0, 255)); };
            picture.SetPixel(x, y,
                             {channel(40 + 200 * x / std::max(1, width)), channel(220 - 180 * y / std::max(1, height)),
                              channel(90 + 100 * (x + y) / std::max(1, width + height))});
        }
    return picture;
}

// The rows of a picture until `failingRow` is asked for.
class FailingRows : public RowSource {
public:
    FailingRows(const Raster &picture, int failingRow) : rows_(picture), failingRow_(failingRow) {}

    int width() const override { return rows_.width(); }
    int height() const override { return rows_.height(); }
    void ReadRows(int firstRow, int rowCount, std::uint8_t *rgb, std::size_t stride) const override
    {
        if (firstRow <= failingRow_ && failingRow_ < firstRow + rowCount)
            throw std::runtime_error("source failed");
        rows_.ReadRows(firstRow, rowCount, rgb, stride);
    }

private:
    RasterRows rows_;
    int failingRow_;
};

// A picture of any size that holds no pixels; a writer must refuse it
// before asking for rows.
class ClaimedSize : public RowSource {
public:
    ClaimedSize(int width, int height) : width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    void ReadRows(int, int, std::uint8_t *, std::size_t) const override { ADD_FAILURE() << "rows were asked for"; }

private:
    int width_;
    int height_;
};

// The user and group an unprivileged run drops to.
constexpr uid_t kNobody = 65534;

// The exit status of an unprivileged run that `work` left by an exception.
constexpr int kEscapedStatus = 2;

// What `work` gives, run as kNobody with `groups` as its further groups, in
// a child process. The child ends with _exit whatever `work` throws: were it
// to return into the test program, it would run the rest of the suite as
// that user beside the parent. An exception is a failure of the test.
inline std::string ResultOfUnprivileged(const std::function<std::string()> &work, const std::vector<gid_t> &groups)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "pipe failed";
    // What the parent has yet to print must not be printed by both.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        int status = 0;
        std::string result;
        try {
            result = "could not drop privileges";
            if (::setgroups(groups.size(), groups.data()) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0)
                result = work();
        } catch (const std::exception &e) {
            status = kEscapedStatus;
            result = e.what();
        } catch (...) {
            status = kEscapedStatus;
            result = "an exception of no standard type";
        }
        const ssize_t written = ::write(channel[1], result.data(), result.size());
        ::_exit(written == ssize_t(result.size()) ? status : 1);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[256];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, std::size_t(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kEscapedStatus)
        ADD_FAILURE() << "the unprivileged run threw: " << result;
    else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged run did not finish";
    return result;
}

// The message of `action` run as kNobody, with `groups` as its further
// groups, in a child process where the test runs as root: permission bits
// do not stop root. Elsewhere the action runs as the user running the test.
inline std::string MessageOfUnprivileged(const std::function<void()> &action, const std::vector<gid_t> &groups = {})
{
    if (::geteuid() != 0)
        return MessageOf(action);
    return ResultOfUnprivileged([&action] { return MessageOf(action); }, groups);
}

// Why kNobody, with `groups` as its further groups, cannot enter `folder`
// (a temporary folder inside one closed to others, for example), so that a
// test of an unprivileged run cannot be made there; empty when it can, or
// when the tests run as a user of their own.
inline std::string UnprivilegedCannotReach(const fs::path &folder, const std::vector<gid_t> &groups = {})
{
    if (::geteuid() != 0)
        return {};
    const std::string entered = ResultOfUnprivileged(
        [&folder] { return std::string(::access(folder.c_str(), X_OK) == 0 ? "yes" : "no"); }, groups);
    if (entered == "yes")
        return {};
    return "the unprivileged user cannot enter " + folder.string() + ": give TMPDIR a folder that others may enter";
}

} // namespace tallyra::testing
