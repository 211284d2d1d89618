/*
 * Carries the end of a proposal run to the watcher's own thread through a queued signal, and polls
 * the run's progress by timer while it lasts.
 */
#include "ui/proposal_watcher.h"

#include "ui/handler_guard.h"

#include <QTimer>

#include <chrono>
#include <cmath>

using namespace tallyra;

ProposalWatcher::ProposalWatcher(CountingSession &session, HandlerGuard &guard, QObject *parent)
    : QObject(parent), session_(session), guard_(guard), ticks_(new QTimer(this))
{
    ticks_->setInterval(kProgressMilliseconds);
    connect(ticks_, &QTimer::timeout, this, [this] { tellProgress(); });
    connect(
        this, &ProposalWatcher::finishedWaiting, this, [this] { guard_.Run([this] { session_.TakeProposals(); }); },
        Qt::QueuedConnection);
    session_.OnProposalsFinished([this] { emit finishedWaiting(); });
    session_.AddListener(this);
}

ProposalWatcher::~ProposalWatcher()
{
    session_.CancelProposals();
    // The callback captures this, so the session must not keep it past the watcher.
    session_.OnProposalsFinished({});
    session_.RemoveListener(this);
}

void ProposalWatcher::ProposalRunChanged()
{
    // Calling start() on a running timer begins its interval afresh.
    if (session_.ProposalProgress())
        ticks_->start();
    else
        ticks_->stop();
}

void ProposalWatcher::tellProgress()
{
    const auto done = session_.ProposalProgress();
    if (!done) {
        ticks_->stop();
        return;
    }
    if (session_.ProposalRunTime() < std::chrono::milliseconds(kQuietMilliseconds))
        return;
    // Rounded down, so 0.996 shows as 99 % and 100 % waits for a fraction of 1.
    emit progress(QStringLiteral("Proposing: %1 % (P cancels)").arg(int(std::floor(*done * 100))));
}
