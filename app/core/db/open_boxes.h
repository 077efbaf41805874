#pragma once
#include <QCoro/QCoroTask>
#include <QMetaType>
#include <QString>
#include <chrono>
#include <functional>

namespace zuvo {

class Box;
class BoxStore;

struct OpenBoxOptions
{
    // The wait after failed attempt n is n times this.
    std::chrono::milliseconds retryDelayUnit {120};
    // Runs before every open attempt; throwing from it fails that attempt (a test seam).
    std::function<void(const QString &name, int attempt)> beforeAttempt;
};

// Closes every open box, then opens the program's 27 boxes in order, each with a bounded retry.
// Fails with the error of the first box that cannot be opened; boxes opened before it stay open.
QCoro::Task<> openBoxes(BoxStore *store = nullptr, OpenBoxOptions options = {});

// Returns the open box at once when it is open; else tries six times, waiting attempt x unit and
// clearing a stale lock after each failure. With recreateOnCorrupt the box's files are deleted
// and the box opened empty after the sixth failure.
QCoro::Task<Box *> _openBoxWithRetry(BoxStore *store, QString name, QMetaType valueType,
                                     bool recreateOnCorrupt = false, OpenBoxOptions options = {});

// Deletes the box's lock file when no live opener holds it. Never fails.
QCoro::Task<> _tryClearStaleLock(BoxStore *store, QString name);

} // namespace zuvo
