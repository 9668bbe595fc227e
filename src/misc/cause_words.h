#pragma once
// The one vocabulary of why a file was not kept: for each cause of rt::failure_cause one sentence
// that tells it and one advice, the same in every box (the stores, gamedb.db, the per-player
// lists, the reminders, the restore, the last resort). A run tells each cause once in full: the
// first box of a cause says what it means from now on and what to do; a later box of the same
// cause says what was not kept and why, without the advice again.
#include <QList>
#include <QString>

#include "platform/failure_cause.h"

namespace qv::cause_words {

// The cause in a sentence, in the interface language. `place` (a shown path, or "") names the file
// or folder; `reason` is the failure's own words, given for `refused` and `other`.
QString told(rt::failure_cause cause, const QString& place = {}, const QString& reason = {});
// What to do, and what it means until then.
QString advice(rt::failure_cause cause);

// The run's memory of the causes told in full. A new start forgets them.
bool told_before(rt::failure_cause cause);
void forget_told();

// One box's sentences: each part says what was not kept, then its cause, with the advice only for
// a cause this run has not told yet (and once in the box); a cause at a place is told once in the
// box (a later part of it says only what was not kept), and a part said already is left out.
// `mark_told` records the box's causes once it is shown.
class story {
public:
    void add(const QString& what, rt::failure_cause cause, const QString& place = {}, const QString& reason = {});
    // A part that tells no cause (it is told as it stands).
    void add_plain(const QString& text);
    QString text() const;  // the parts, a blank line between
    bool empty() const { return parts_.isEmpty(); }
    void mark_told() const;

private:
    QList<QString> parts_;
    QList<QString> said_;       // each part without its advice: a part said twice is said once
    QList<QString> told_here_;  // the causes told, at their places
    QList<rt::failure_cause> causes_;
};

}  // namespace qv::cause_words
