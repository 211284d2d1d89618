#include "base/jpeg_error_trap.h"

#include "base/error.h"

#include <string>

namespace tallyra {

namespace {

void IgnoreWarning(j_common_ptr, int) {}

void IgnoreMessage(j_common_ptr) {}

} // namespace

JpegErrorTrap::JpegErrorTrap()
{
    jpeg_std_error(&manager_);
    manager_.trap = this;
    manager_.error_exit = JumpOut;
    manager_.emit_message = IgnoreWarning;
    manager_.output_message = IgnoreMessage;
}

void JpegErrorTrap::Fail(int messageCode) { throw Error("JPEG error #" + std::to_string(messageCode)); }

void JpegErrorTrap::JumpOut(j_common_ptr cinfo)
{
    JpegErrorTrap &trap = *static_cast<Handler *>(cinfo->err)->trap;
    trap.code_ = cinfo->err->msg_code;
    std::longjmp(trap.jump_, 1);
}

void JpegErrorTrap::RaiseCaught()
{
    if (callbackFailure_)
        std::rethrow_exception(callbackFailure_);
    Fail(code_);
}

} // namespace tallyra
