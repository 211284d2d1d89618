#pragma once

#include "base/unique_fd.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace tallyra {

// Writes journal files on a thread of its own, so that the thread that
// hands bytes over never waits for the disk, nor for memory, nor for the
// system: the bytes are copied into a buffer that the two threads swap and
// reuse, each with room for its work from the start, so a hand-over neither
// allocates nor frees and holds the lock only for the copy; and while
// changes keep coming the thread looks for them every poll interval on its
// own, so that appending wakes it (a system call) only after a pause.
//
// Appended bytes are written with a plain write, which outlives the
// program's death, as soon as the thread sees them: at once after a pause,
// within a poll interval while changes keep coming. They are made durable
// (fsync), which outlives a power cut, at most once a sync interval while
// more come, and at once when asked.
//
// A failure (a folder that takes no file, a full disk) is told once to the
// trouble handler, on the writer's thread, and the file it hit is written
// no further: it keeps what its last whole write left. Told once means
// until a file has been started again without failing.
class JournalWriter {
public:
    // Called on the writer's thread; must not throw.
    using TroubleHandler = std::function<void(const std::string &message)>;
    using Clock = std::chrono::steady_clock;

    static constexpr Clock::duration kSyncInterval = std::chrono::seconds(1);
    static constexpr Clock::duration kPollInterval = std::chrono::milliseconds(20);
    // How long after its last task the thread keeps looking for more.
    static constexpr Clock::duration kPollFor = std::chrono::seconds(5);
    // Room in each buffer for a whole store's start or replacement, twice,
    // and for what changes made as fast as a store takes them leave in a
    // poll interval.
    static constexpr std::size_t kReservedBytes = std::size_t(2) << 20;

    explicit JournalWriter(TroubleHandler onTrouble);
    // Writes and makes durable everything handed over, then ends the thread.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Each returns at once; the thread does them in the order given.

    // Keeps the bytes that a new `file` begins with, for Start: the caller
    // copies them now, not while a change waits.
    void Prepare(std::filesystem::path file, std::string_view bytes);
    // Puts a file holding the prepared bytes in the place of the prepared
    // file, durable before it takes the name, and appends to it from then
    // on. The file before is made durable and closed.
    void Start();
    void Append(std::string_view bytes);
    void MakeDurable();
    // Removes `file`, closing it first when it is the one written.
    void Remove(std::filesystem::path file);

    // Waits until everything handed over is written and durable.
    void Settle();

private:
    // Bytes handed over lie in the buffer handed over with them.
    struct Span {
        std::size_t offset;
        std::size_t size;
    };
    struct PrepareFile {
        std::filesystem::path file;
        Span bytes;
    };
    struct StartFile {};
    struct AppendBytes {
        Span bytes;
    };
    struct Sync {};
    struct RemoveFile {
        std::filesystem::path file;
    };
    struct Settled {
        std::promise<void> *done;
    };
    using Task = std::variant<PrepareFile, StartFile, AppendBytes, Sync, RemoveFile, Settled>;

    // Adds under the lock; wakes the thread when it waits, or, when urgent,
    // also when it is looking for changes on its own.
    template <typename Add>
    void Queue(Add add, bool urgent);
    void HandOver(Task task);
    Span Copy(std::string_view bytes);
    void Run();
    void Do(PrepareFile &task);
    void Do(StartFile &task);
    void Do(AppendBytes &task);
    void Do(Sync &task);
    void Do(RemoveFile &task);
    void Do(Settled &task);
    std::string_view Bytes(Span span) const;
    void SyncNow();
    void CloseFile();
    void Fail(const std::string &message);

    TroubleHandler onTrouble_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> tasks_;
    std::string bytes_;
    bool stopping_ = false;
    // The thread waits for tasks and must be woken for any.
    bool waiting_ = false;

    // The writer's thread's own: the tasks and bytes it took.
    std::vector<Task> taken_;
    std::string takenBytes_;
    std::filesystem::path preparedFile_;
    std::string prepared_;
    UniqueFd fd_;
    std::filesystem::path file_;
    bool unsynced_ = false;
    Clock::time_point lastSync_;
    Clock::time_point lastTask_;
    bool failing_ = false;

    // Last, so that it starts once everything it uses is there.
    std::thread thread_;
};

} // namespace tallyra
