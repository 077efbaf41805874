#pragma once
// What the ticket screens' tests share: a themed root with a notice host, a file dialog that
// answers what the test set, and picture files on disk.
#include "core/desktop/file_picker.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "widgets/fixture.h"

#include <QApplication>
#include <QCoroTask>
#include <QImage>
#include <QTest>

namespace zuvo::test {

class ScriptedFilePicker : public IFilePicker
{
public:
    QStringList next;
    QList<FilePickRequest> requests;

    QCoro::Task<QStringList> pickFiles(FilePickRequest request) override
    {
        requests << request;
        co_return QStringList(next);
    }
};

struct NoticeRoot : ThemedRoot
{
    explicit NoticeRoot(const QString &language = QStringLiteral("en"))
        : ThemedRoot(true, language)
        , notices(ZuvoSnackBarHost::install(root.get()))
    { }
    // The notice on screen once queued notices have been shown.
    QString shownNotice()
    {
        QApplication::processEvents();
        return notices->current() ? notices->current()->message() : QString();
    }
    ZuvoSnackBarHost *notices;
};

// A session that is always signed in, for route guards.
inline QCoro::Task<bool> signedIn()
{
    co_return true;
}

// Runs the event loop until the condition holds (at most a few seconds); true when it did.
template <typename Condition> bool waitUntil(Condition condition)
{
    return QTest::qWaitFor(condition, 30000);
}

inline void writeImage(const QString &path)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(path, "PNG");
}

} // namespace zuvo::test
