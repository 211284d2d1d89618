#include "ui/second_observer.h"

#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <limits>

using namespace tallyra;

namespace {

QString Number(std::uint64_t n) { return QLocale(QLocale::English).toString(qulonglong(n)); }

QString KindText(Disagreement::Kind kind)
{
    switch (kind) {
    case Disagreement::Kind::OnlyHere:
        return QStringLiteral("only in this count");
    case Disagreement::Kind::OnlyThere:
        return QStringLiteral("only in the second count");
    case Disagreement::Kind::TwoClasses:
        return QStringLiteral("two classes");
    }
    return {};
}

} // namespace

SecondObserver::SecondObserver(MarkerStore &store, QObject *parent)
    : QObject(parent), store_(store), pending_(new QTimer(this))
{
    pending_->setSingleShot(true);
    pending_->setInterval(0);
    connect(pending_, &QTimer::timeout, this, &SecondObserver::match);
    store_.AddListener(this);
}

SecondObserver::~SecondObserver() { store_.RemoveListener(this); }

void SecondObserver::show(std::vector<MarkerLine> lines, const QString &name)
{
    count_.emplace(std::move(lines));
    count_->Follow(store_);
    name_ = name;
    at_.reset();
    pending_->stop();
    match();
}

void SecondObserver::hide()
{
    count_.reset();
    pending_->stop();
}

void SecondObserver::schedule()
{
    if (count_)
        pending_->start();
}

void SecondObserver::settle()
{
    if (pending_->isActive()) {
        pending_->stop();
        match();
    }
}

void SecondObserver::match()
{
    if (!count_)
        return;
    count_->CatchUp();
    emit matched();
}

QString SecondObserver::summary(bool countsHidden) const
{
    if (!count_)
        return {};
    QString shown = QStringLiteral("Second count %1 · radius %2 px").arg(name_).arg(count_->Radius());
    if (countsHidden)
        return shown;
    const Agreement &total = count_->Agreement().total;
    const auto dice = total.Dice();
    return shown
           + QStringLiteral(" · %1 matched, %2 of two classes, %3 only here, %4 only there · Dice %5")
                 .arg(Number(total.matched), Number(total.otherClass), Number(total.onlyInA), Number(total.onlyInB),
                      dice ? QLocale(QLocale::English).toString(*dice, 'f', 3) : QStringLiteral("none"));
}

std::optional<Disagreement> SecondObserver::step(int step)
{
    if (!count_)
        return std::nullopt;
    constexpr auto kBefore = std::numeric_limits<std::int32_t>::min();
    const std::int32_t x = at_ ? at_->x : kBefore;
    const std::int32_t y = at_ ? at_->y : kBefore;
    const auto next = step > 0 ? count_->After(x, y) : count_->Before(x, y);
    if (next)
        at_ = next;
    return next;
}

QString SecondObserver::stepNote(const Disagreement &at, bool countsHidden) const
{
    const QString kind = KindText(at.kind);
    if (countsHidden || !count_)
        return QStringLiteral("Disagreement: %1").arg(kind);
    const auto &all = count_->Disagreements();
    const auto place = std::find(all.begin(), all.end(), at) - all.begin();
    return QStringLiteral("Disagreement %1 of %2: %3").arg(Number(std::uint64_t(place + 1)), Number(all.size()), kind);
}
