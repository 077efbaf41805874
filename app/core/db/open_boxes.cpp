/*
 * Opens the boxes one after another, retrying each with growing waits. A failed attempt closes
 * whatever was left open, waits, and removes the lock file if no one holds it, so that the next
 * attempt starts afresh. A box that still fails is either recreated empty or ends the whole run
 * with its last error.
 */
#include "core/db/open_boxes.h"

#include "core/db/box_file_lock.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"

#include <QCoro/QCoroTimer>
#include <QDebug>
#include <QFile>
#include <exception>

namespace zuvo {

namespace {

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace

QCoro::Task<> openBoxes(BoxStore *store, OpenBoxOptions options)
{
    BoxStore &s = store ? *store : BoxStore::instance();
    try {
        s.closeAll();
    } catch (const std::exception &e) {
        // A failed close is only logged; a box that stayed open is then returned as it is by
        // _openBoxWithRetry.
        qDebug() << "openBoxes: closing the open boxes failed:" << e.what();
    }
    for (const HiveBoxEntry &entry : HiveBoxes::all()) {
        co_await _openBoxWithRetry(&s, QString::fromLatin1(entry.name),
            HiveBoxes::valueType(entry, s), entry.recreateOnCorrupt, options);
    }
}

QCoro::Task<Box *> _openBoxWithRetry(BoxStore *store, QString name, QMetaType valueType,
    bool recreateOnCorrupt, OpenBoxOptions options)
{
    if (store->isBoxOpen(name))
        co_return &store->box(name);

    std::exception_ptr lastError;
    // The wait also follows the sixth failure, so with the default unit of 120 ms a failing box
    // costs 120 x (1+2+3+4+5+6) = 2520 ms.
    for (int attempt = 1; attempt <= 6; ++attempt) {
        try {
            if (options.beforeAttempt)
                options.beforeAttempt(name, attempt);
            co_return &store->openBox(name, valueType);
        } catch (...) {
            // co_await is not allowed inside a catch block, so the error is kept and the recovery
            // steps run after it.
            lastError = std::current_exception();
        }
        qDebug() << "Opening box" << name << "failed, attempt" << attempt << ":"
                 << describe(lastError);
        try {
            if (store->isBoxOpen(name))
                store->closeBox(name);
        } catch (const std::exception &e) {
            qDebug() << "Closing box" << name << "after a failed open failed:" << e.what();
        }
        co_await QCoro::sleepFor(options.retryDelayUnit * attempt);
        co_await _tryClearStaleLock(store, name);
    }

    if (recreateOnCorrupt) {
        qDebug() << "Recreating box" << name << "after repeated open failures.";
        try {
            if (store->isBoxOpen(name))
                store->closeBox(name);
            // The box's stored data is lost from here on. If deleting or reopening fails, that
            // newer error replaces the one from the sixth attempt.
            store->deleteBoxFromDisk(name);
            co_await _tryClearStaleLock(store, name);
            co_return &store->openBox(name, valueType);
        } catch (...) {
            lastError = std::current_exception();
        }
    }
    // Reached only after a failure, so lastError is set.
    std::rethrow_exception(lastError);
}

QCoro::Task<> _tryClearStaleLock(BoxStore *store, QString name)
{
    try {
        // Files are named by the lower-cased box name on every file system.
        const QString path = store->lockFilePath(name);
        if (QFile::exists(path)) {
            // This check has to come before the removal: on Unix a file can be removed while
            // another process holds it, and a second opener could then lock a new file of the same
            // name.
            if (BoxFileLock::isHeldElsewhere(path)) {
                qDebug() << "Keeping the lock file" << path << ": a running opener holds it.";
            } else if (QFile::remove(path)) {
                qDebug() << "Deleted the stale lock file" << path;
            }
        }
    } catch (const std::exception &e) {
        qDebug() << "Clearing the stale lock of box" << name << "failed:" << e.what();
    }
    co_return;
}

} // namespace zuvo
