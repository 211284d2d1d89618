#pragma once

#include "session/counting_session.h"

#include <QObject>

class QTimer;

// Keeps the shown second count matched with the store: the count follows
// each edit as it comes, and is matched again, and its overlay redrawn, once
// for edits that come together, as the steps of a drag, when the program
// next waits for input.
class SecondObserver : public QObject, private tallyra::CountingSessionListener {
    Q_OBJECT

public:
    // Listens to `session`, which must outlive the observer.
    explicit SecondObserver(tallyra::CountingSession &session, QObject *parent = nullptr);
    ~SecondObserver() override;

signals:
    // The count was matched again: what the overlay draws may have changed.
    void matched();

private:
    void SecondCountEdited() override;
    void SecondCountMatched() override { emit matched(); }

    tallyra::CountingSession &session_;
    QTimer *pending_;
};
