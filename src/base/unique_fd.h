#pragma once

#include <unistd.h>

namespace tallyra {

// An open file descriptor, closed when the object goes.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Close(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

    // Closes what it holds and takes `fd` instead.
    void Reset(int fd)
    {
        Close();
        fd_ = fd;
    }

    // Closes now, giving close's result and leaving errno set, for a caller
    // that must hear of data the system failed to write at the close.
    int Close()
    {
        if (fd_ < 0)
            return 0;
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd);
    }

private:
    int fd_ = -1;
};

} // namespace tallyra
