#pragma once

#include "session/counting_session.h"

#include <QObject>
#include <QString>

class HandlerGuard;
class QTimer;

// Watches the session's runs of learning and proposing for the window: the
// end of a run, heard on the run's thread, is handed to the window's own,
// which takes the proposals; and a run that goes longer than half a second
// shows how far it has come until it ends.
class ProposalWatcher : public QObject, private tallyra::CountingSessionListener {
    Q_OBJECT

public:
    static constexpr int kQuietMilliseconds = 500;
    static constexpr int kProgressMilliseconds = 100;

    // Listens to `session`, which must outlive the watcher; errors of the
    // run are shown through `guard`.
    ProposalWatcher(tallyra::CountingSession &session, HandlerGuard &guard, QObject *parent = nullptr);
    ~ProposalWatcher() override;

signals:
    // Raised on the run's thread.
    void finishedWaiting();
    // "Proposing: 40 %", for the read-out.
    void progress(const QString &text);

private:
    void ProposalRunChanged() override;
    void tellProgress();

    tallyra::CountingSession &session_;
    HandlerGuard &guard_;
    QTimer *ticks_;
};
