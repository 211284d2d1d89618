#include "ui/handler_guard.h"

#include "base/error.h"

#include <QTimer>

#include <exception>
#include <new>

HandlerGuard::HandlerGuard(Reporter report, QObject *parent) : QObject(parent), report_(std::move(report)) {}

std::string HandlerGuard::CurrentMessage()
{
    try {
        throw;
    } catch (const std::bad_alloc &) {
        return tallyra::kOutOfSystemResources;
    } catch (const std::exception &e) {
        // Errors of our own and anything else alike: shown rather than
        // ending the program with the count unsaved.
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

void HandlerGuard::Report(const std::string &message)
{
    if (reporting_)
        return;
    reporting_ = true;
    try {
        report_(message);
    } catch (...) {
        // Showing the box failed too; there is nothing left to show it with.
    }
    reporting_ = false;
}

void HandlerGuard::Run(const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (...) {
        Report(CurrentMessage());
    }
}

void HandlerGuard::RunReportingLater(const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (...) {
        const std::string message = CurrentMessage();
        QTimer::singleShot(0, this, [this, message] { Report(message); });
    }
}
