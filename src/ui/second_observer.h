#pragma once

#include "markers/marker_store.h"
#include "markers/second_count.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QTimer;

// A second observer's count shown over the picture: matched with the store
// as compare matches two counts, following every edit of the store, and
// stepped through disagreement by disagreement. The count follows each edit
// as it comes; the overlay is redrawn, and a change too large to follow
// matched afresh, once for edits that come together, as the steps of a
// drag, when the program next waits for input.
class SecondObserver : public QObject, private tallyra::MarkerStoreListener {
    Q_OBJECT

public:
    explicit SecondObserver(tallyra::MarkerStore &store, QObject *parent = nullptr);
    ~SecondObserver() override;

    bool shown() const { return count_.has_value(); }
    // Null while none is shown.
    const tallyra::SecondCount *count() const { return count_ ? &*count_ : nullptr; }
    // Shows the count read from the file named `name`, matched at once.
    void show(std::vector<tallyra::MarkerLine> lines, const QString &name);
    void hide();
    // Catches up now with edits the overlay was not told of yet.
    void settle();

    // The read-out: the file, the radius and, unless the counts are hidden,
    // the agreement as compare tells it.
    QString summary(bool countsHidden) const;
    // The next (`step` 1) or previous (-1) disagreement from the one last
    // stepped to, and the read-out that names it.
    std::optional<tallyra::Disagreement> step(int step);
    QString stepNote(const tallyra::Disagreement &at, bool countsHidden) const;

signals:
    // The count was matched again: what the overlay draws may have changed.
    void matched();

private:
    void MarkerAdded(std::size_t) override { schedule(); }
    void MarkerRemoved(std::size_t, const tallyra::Marker &) override { schedule(); }
    void MarkerMoved(std::size_t, const tallyra::Marker &) override { schedule(); }
    void MarkerClassChanged(std::size_t, tallyra::MarkerClass) override { schedule(); }
    void AllMarkersChanged() override { schedule(); }

    void schedule();
    void match();

    tallyra::MarkerStore &store_;
    std::optional<tallyra::SecondCount> count_;
    QString name_;
    QTimer *pending_;
    // The disagreement last stepped to; the steps go on from its place.
    std::optional<tallyra::Disagreement> at_;
};
