#pragma once

#include <csetjmp>
#include <cstdio>
#include <exception>

#include <jpeglib.h>

namespace tallyra {

// libjpeg's error_exit must never return, and no exception may cross
// libjpeg's C frames. So every failure inside libjpeg, its own or one of
// our callbacks', leaves it by longjmp back into Run, which raises it as
// the error it was. Run calls setjmp itself, and neither the step nor a
// callback holds an object with a destructor, so the jump skips nothing but
// libjpeg's frames. Warnings and messages are ignored: a file that ends
// early is read as far as it goes.
class JpegErrorTrap {
public:
    JpegErrorTrap();
    JpegErrorTrap(const JpegErrorTrap &) = delete;
    JpegErrorTrap &operator=(const JpegErrorTrap &) = delete;

    // The error manager to hand to libjpeg before creating its object.
    jpeg_error_mgr *Manager() { return &manager_; }

    // Runs libjpeg calls; a failure among them is raised as
    // "JPEG error #<message code>", or as the callback's own error.
    template <typename Step>
    void Run(Step step)
    {
        if (setjmp(jump_) == 0) {
            step();
            return;
        }
        RaiseCaught();
    }

    // Runs our own code called back from inside libjpeg; an error it raises
    // leaves libjpeg through the trap.
    template <typename Work>
    void RunCallback(Work work)
    {
        try {
            work();
        } catch (...) {
            callbackFailure_ = std::current_exception();
        }
        if (callbackFailure_)
            std::longjmp(jump_, 1);
    }

    // Raises libjpeg's message code as the error the user reads.
    [[noreturn]] static void Fail(int messageCode);

private:
    struct Handler : jpeg_error_mgr {
        JpegErrorTrap *trap;
    };

    [[noreturn]] static void JumpOut(j_common_ptr cinfo);
    [[noreturn]] void RaiseCaught();

    Handler manager_{};
    std::jmp_buf jump_{};
    int code_ = 0;
    std::exception_ptr callbackFailure_;
};

} // namespace tallyra
