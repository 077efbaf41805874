#pragma once
// Runs what later turns of a loop that no longer runs would have: posted calls (the resumptions of
// waits a closing window cancelled) and deferred deletions, so nothing stays suspended at the end.
#include <QCoreApplication>
#include <QEvent>

namespace zuvo {

inline void runPostedTurns(int turns = 10)
{
    for (int turn = 0; turn < turns; ++turn) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace zuvo
