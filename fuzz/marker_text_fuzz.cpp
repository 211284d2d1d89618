#include "base/byte_reader.h"
#include "base/error.h"
#include "markers/marker_text_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tallyra;

namespace {

struct Outcome {
    std::string lines;
    std::string message;
};

// Reads the input through a buffer of `bufferSize` bytes, collecting each
// marker line as "letter x y;" and the message it failed with, if any.
Outcome Read(const std::uint8_t *data, std::size_t size, std::size_t bufferSize)
{
    std::size_t offset = 0;
    ByteReader reader(
        [&](std::uint8_t *buffer, std::size_t capacity) {
            const std::size_t count = std::min(capacity, size - offset);
            std::memcpy(buffer, data + offset, count);
            offset += count;
            return count;
        },
        bufferSize);
    Outcome outcome;
    try {
        ForEachMarkerLine(reader, [&](const MarkerLine &m) {
            outcome.lines += ClassLetter(m.markerClass) + (' ' + std::to_string(m.x)) + ' ' + std::to_string(m.y) + ' '
                             + std::to_string(m.plane.z) + ' ' + std::to_string(m.plane.t) + ';';
        });
    } catch (const Error &e) {
        outcome.message = e.what();
    }
    return outcome;
}

[[noreturn]] void Finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Where the buffer ends must not matter: a byte at a time reads the same
    // markers as the large buffer of the file import.
    const Outcome whole = Read(data, size, 64 * 1024);
    const Outcome bytewise = Read(data, size, 1);
    if (whole.lines != bytewise.lines || whole.message != bytewise.message)
        Finding("the buffer size changed what was read");
    if (!whole.message.empty() && whole.message != "Invalid numeric input")
        Finding("unexpected message");

    MarkerStore store;
    store.SetBounds(640, 480);
    std::size_t offset = 0;
    ByteReader reader([&](std::uint8_t *buffer, std::size_t capacity) {
        const std::size_t count = std::min(capacity, size - offset);
        std::memcpy(buffer, data + offset, count);
        offset += count;
        return count;
    });
    try {
        ReadMarkers(reader, store);
    } catch (const Error &) {
    }
    const std::size_t letters = std::count_if(data, data + size, [](std::uint8_t b) { return ClassFromLetter(b); });
    if (store.MarkerCount() > letters)
        Finding("more markers than class letters");
    for (const Marker &m : store.Markers()) {
        if (m.CentreX() < 0 || m.CentreX() > 640 || m.CentreY() < 0 || m.CentreY() > 480)
            Finding("a centre outside the picture");
    }
    return 0;
}
