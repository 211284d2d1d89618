#include "ui/second_observer.h"

#include <QTimer>

using namespace tallyra;

SecondObserver::SecondObserver(CountingSession &session, QObject *parent)
    : QObject(parent), session_(session), pending_(new QTimer(this))
{
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    connect(pending_, &QTimer::timeout, this, [this] { session_.SettleSecondCount(); });
    session_.AddListener(this);
}

SecondObserver::~SecondObserver() { session_.RemoveListener(this); }

void SecondObserver::SecondCountEdited() { pending_->start(); }
