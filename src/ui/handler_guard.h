#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <type_traits>

// Runs the window's event handlers so that an error one raises ends that
// handler, not the program: the reporter releases the capture and shows the
// message. No exception ever crosses the toolkit's own frames.
class HandlerGuard : public QObject {
    Q_OBJECT

public:
    using Reporter = std::function<void(const std::string &message)>;

    explicit HandlerGuard(Reporter report, QObject *parent = nullptr);

    void Run(const std::function<void()> &handler) noexcept;
    // For painting, where no box may open: the message is shown once the
    // event loop is back, and errors raised while it is shown are not
    // reported again, so a paint that keeps failing cannot stack boxes.
    void RunReportingLater(const std::function<void()> &handler) noexcept;

    // A slot for connect() that runs `handler` guarded, with the signal's
    // arguments where it takes them.
    template <typename Handler>
    auto Guarded(Handler handler)
    {
        if constexpr (std::is_invocable_v<Handler>)
            return [this, handler](auto &&...) { Run(handler); };
        else
            return [this, handler](auto &&...args) -> void { Run([&] { handler(args...); }); };
    }

private:
    // The message of the error being handled, as the box shows it.
    static std::string CurrentMessage();
    void Report(const std::string &message);

    Reporter report_;
    bool reporting_ = false;
};
