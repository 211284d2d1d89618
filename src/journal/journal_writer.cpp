#include "journal/journal_writer.h"

#include "journal/journal_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>
#include <unistd.h>

namespace tallyra {

namespace {

// Gives 0, or the error number of the write that failed.
int WriteAll(int fd, const std::string &bytes)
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

JournalWriter::JournalWriter(TroubleHandler onTrouble, Clock::duration syncInterval)
    : onTrouble_(std::move(onTrouble)), syncInterval_(syncInterval), thread_([this] { Run(); })
{}

JournalWriter::~JournalWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void JournalWriter::HandOver(Task task)
{
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void JournalWriter::Start(std::filesystem::path file, std::string bytes)
{
    HandOver(StartFile{std::move(file), std::move(bytes)});
}

void JournalWriter::Append(std::string bytes) { HandOver(AppendBytes{std::move(bytes)}); }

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
    std::vector<Task> tasks;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            const auto ready = [this] { return stopping_ || !tasks_.empty(); };
            if (unsynced_)
                wake_.wait_until(lock, lastSync_ + syncInterval_, ready);
            else
                wake_.wait(lock, ready);
            if (tasks_.empty() && stopping_)
                break;
            tasks.swap(tasks_);
        }
        for (Task &task : tasks)
            std::visit([this](auto &t) { Do(t); }, task);
        tasks.clear();
        if (unsynced_ && Clock::now() >= lastSync_ + syncInterval_)
            SyncNow();
    }
    SyncNow();
    CloseFile();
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

void JournalWriter::Do(StartFile &task)
{
    CloseFile();
    file_ = task.file;
    std::filesystem::path fresh = task.file;
    fresh += ".new";
    int error = 0;
    try {
        MakePrivateFolder(task.file.parent_path());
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
        error = WriteAll(fd_.get(), task.bytes);
    if (!error && ::fsync(fd_.get()) != 0)
        error = errno;
    if (!error && ::rename(fresh.c_str(), task.file.c_str()) != 0)
        error = errno;
    if (error) {
        ::unlink(fresh.c_str());
        Fail(WriteFailure(task.file, error));
        return;
    }
    SyncFolder(task.file.parent_path());
    lastSync_ = Clock::now();
    failing_ = false;
}

void JournalWriter::Do(AppendBytes &task)
{
    if (!fd_.valid())
        return;
    if (const int error = WriteAll(fd_.get(), task.bytes)) {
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
