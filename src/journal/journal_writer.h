#pragma once

#include "base/unique_fd.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

namespace tallyra {

// Writes journal files on a thread of its own, so that the thread that
// hands bytes over never waits for the disk. What is handed over is written
// at once with a plain write, which outlives the program's death, and made
// durable (fsync), which outlives a power cut, at most once a sync interval
// while more comes, and at once when asked.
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

    explicit JournalWriter(TroubleHandler onTrouble, Clock::duration syncInterval = std::chrono::seconds(1));
    // Writes and makes durable everything handed over, then ends the thread.
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    // Each returns at once; the thread does them in the order given.

    // Puts a file holding `bytes` in the place of `file`, durable before it
    // takes the name, and appends to it from then on. The file before is
    // made durable and closed.
    void Start(std::filesystem::path file, std::string bytes);
    void Append(std::string bytes);
    void MakeDurable();
    // Removes `file`, closing it first when it is the one written.
    void Remove(std::filesystem::path file);

    // Waits until everything handed over is written and durable.
    void Settle();

private:
    struct StartFile {
        std::filesystem::path file;
        std::string bytes;
    };
    struct AppendBytes {
        std::string bytes;
    };
    struct Sync {};
    struct RemoveFile {
        std::filesystem::path file;
    };
    struct Settled {
        std::promise<void> *done;
    };
    using Task = std::variant<StartFile, AppendBytes, Sync, RemoveFile, Settled>;

    void HandOver(Task task);
    void Run();
    void Do(StartFile &task);
    void Do(AppendBytes &task);
    void Do(Sync &task);
    void Do(RemoveFile &task);
    void Do(Settled &task);
    void SyncNow();
    void CloseFile();
    void Fail(const std::string &message);

    TroubleHandler onTrouble_;
    const Clock::duration syncInterval_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Task> tasks_;
    bool stopping_ = false;

    // The writer's thread's own.
    UniqueFd fd_;
    std::filesystem::path file_;
    bool unsynced_ = false;
    Clock::time_point lastSync_;
    bool failing_ = false;

    // Last, so that it starts once everything it uses is there.
    std::thread thread_;
};

} // namespace tallyra
