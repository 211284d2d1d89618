#include "journal/journal_writer.h"

#include "journal/journal_folder.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace tallyra {

namespace {

// Gives 0, or the error number of the write that failed.
int WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        done += std::size_t(written);
    }
    return 0;
}

// A new name is durable only once its folder is; a folder that cannot be
// synced (some file systems refuse) still holds the name.
void SyncFolder(const std::filesystem::path &folder)
{
    const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid())
        ::fsync(fd.get());
}

std::string WriteFailure(const std::filesystem::path &file, int errorNumber)
{
    return "Cannot write the journal " + file.string() + ": " + std::generic_category().message(errorNumber)
           + "; until the count is exported, a crash loses it";
}

} // namespace

JournalWriter::JournalWriter(TroubleHandler onTrouble) : onTrouble_(std::move(onTrouble))
{
    // Grown under the lock, a buffer would copy what it holds, a whole
    // store's worth after an undo of a clear: hundreds of microseconds on
    // the caller's thread. Pages not written stay unused.
    bytes_.reserve(kReservedBytes);
    takenBytes_.reserve(kReservedBytes);
    thread_ = std::thread([this] { Run(); });
}

JournalWriter::~JournalWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

template <typename Add>
void JournalWriter::Queue(Add add, bool urgent)
{
    bool wake = urgent;
    {
        const std::lock_guard lock(mutex_);
        add();
        wake = wake || waiting_;
    }
    // A thread at work, or looking for changes, takes what was queued
    // before it waits again.
    if (wake)
        wake_.notify_one();
}

void JournalWriter::HandOver(Task task)
{
    Queue([&] { tasks_.push_back(std::move(task)); }, true);
}

JournalWriter::Span JournalWriter::Copy(std::string_view bytes)
{
    const Span span{bytes_.size(), bytes.size()};
    bytes_ += bytes;
    return span;
}

void JournalWriter::Prepare(std::filesystem::path file, std::string_view bytes)
{
    Queue([&] { tasks_.push_back(PrepareFile{std::move(file), Copy(bytes)}); }, false);
}

void JournalWriter::Start() { HandOver(StartFile{}); }

void JournalWriter::Append(std::string_view bytes)
{
    Queue(
        [&] {
            // Appends that the thread has not taken yet become one write.
            auto *last = tasks_.empty() ? nullptr : std::get_if<AppendBytes>(&tasks_.back());
            if (last)
                last->bytes.size += Copy(bytes).size;
            else
                tasks_.push_back(AppendBytes{Copy(bytes)});
        },
        false);
}

void JournalWriter::MakeDurable() { HandOver(Sync{}); }

void JournalWriter::Remove(std::filesystem::path file) { HandOver(RemoveFile{std::move(file)}); }

void JournalWriter::Settle()
{
    std::promise<void> done;
    const std::future<void> settled = done.get_future();
    HandOver(Settled{&done});
    settled.wait();
}

void JournalWriter::Run()
{
    // A thread woken by a hand-over would otherwise take the caller's core
    // for its write at once; batch threads run on the next tick instead.
    const sched_param batch{};
    ::pthread_setschedparam(::pthread_self(), SCHED_BATCH, &batch);
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const auto ready = [this] { return stopping_ || !tasks_.empty(); };
            if (!ready()) {
                const Clock::time_point now = Clock::now();
                const bool looking = now < lastTask_ + kPollFor;
                Clock::time_point until = looking ? now + kPollInterval : Clock::time_point::max();
                if (unsynced_)
                    until = std::min(until, lastSync_ + kSyncInterval);
                waiting_ = !looking;
                if (until == Clock::time_point::max())
                    wake_.wait(lock, ready);
                else
                    wake_.wait_until(lock, until, ready);
                waiting_ = false;
            }
            if (tasks_.empty() && stopping_)
                break;
            if (!tasks_.empty())
                lastTask_ = Clock::now();
            taken_.swap(tasks_);
            takenBytes_.swap(bytes_);
        }
        for (Task &task : taken_) {
            // Out of memory here must not end the program that holds the
            // count; the journal stops instead.
            try {
                std::visit([this](auto &t) { Do(t); }, task);
            } catch (const std::bad_alloc &) {
                Fail(WriteFailure(file_, ENOMEM));
            }
        }
        taken_.clear();
        takenBytes_.clear();
        if (unsynced_ && Clock::now() >= lastSync_ + kSyncInterval)
            SyncNow();
    }
    SyncNow();
    CloseFile();
}

std::string_view JournalWriter::Bytes(Span span) const
{
    return std::string_view(takenBytes_).substr(span.offset, span.size);
}

void JournalWriter::Fail(const std::string &message)
{
    CloseFile();
    if (!std::exchange(failing_, true))
        onTrouble_(message);
}

void JournalWriter::SyncNow()
{
    if (!unsynced_ || !fd_.valid())
        return;
    unsynced_ = false;
    lastSync_ = Clock::now();
    if (::fsync(fd_.get()) != 0)
        Fail(WriteFailure(file_, errno));
}

void JournalWriter::CloseFile()
{
    SyncNow();
    fd_.Close();
    unsynced_ = false;
}

void JournalWriter::Do(PrepareFile &task)
{
    preparedFile_ = std::move(task.file);
    prepared_ = Bytes(task.bytes);
}

void JournalWriter::Do(StartFile & /*task*/)
{
    CloseFile();
    file_ = preparedFile_;
    // Held only until the file has them.
    const std::string bytes = std::exchange(prepared_, std::string());
    std::filesystem::path fresh = file_;
    fresh += ".new";
    int error = 0;
    try {
        MakePrivateFolder(file_.parent_path());
    } catch (const std::system_error &e) {
        error = e.code().value();
    }
    if (!error) {
        ::unlink(fresh.c_str());
        fd_.Reset(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        error = fd_.valid() ? 0 : errno;
    }
    // The mode asked for at the creation passes through the umask.
    if (!error && ::fchmod(fd_.get(), 0600) != 0)
        error = errno;
    if (!error)
        error = WriteAll(fd_.get(), bytes);
    if (!error && ::fsync(fd_.get()) != 0)
        error = errno;
    if (!error && ::rename(fresh.c_str(), file_.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(fresh.c_str());
        Fail(WriteFailure(file_, error));
        return;
    }
    SyncFolder(file_.parent_path());
    lastSync_ = Clock::now();
    failing_ = false;
}

void JournalWriter::Do(AppendBytes &task)
{
    if (!fd_.valid())
        return;
    if (const int error = WriteAll(fd_.get(), Bytes(task.bytes))) {
        Fail(WriteFailure(file_, error));
        return;
    }
    unsynced_ = true;
}

void JournalWriter::Do(Sync & /*task*/) { SyncNow(); }

void JournalWriter::Do(RemoveFile &task)
{
    if (task.file == file_) {
        fd_.Close();
        unsynced_ = false;
        file_.clear();
    }
    if (::unlink(task.file.c_str()) != 0 && errno != ENOENT)
        Fail("Cannot remove the journal " + task.file.string() + ": " + std::generic_category().message(errno));
}

void JournalWriter::Do(Settled &task)
{
    SyncNow();
    task.done->set_value();
}

} // namespace tallyra
