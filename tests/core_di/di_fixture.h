/*
 * Brings the process-wide state back to a known start around each test: boxes reopened, service
 * locator emptied, message list cleared. Tests derive from the fixture, run code that prints, then
 * count lines in the shared list.
 */
#pragma once
// Opens the program's boxes in one temporary application-support folder for the whole run (the
// response cache keeps the folder it first saw) and captures debug output.
#include "core/db/box_store.h"
#include "core/db/init_hive.h"
#include "core/db/open_boxes.h"
#include "core/di/service_locator.h"
#include "support/wait.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zuvo::test {

inline QStringList &capturedMessages()
{
    static QStringList messages;
    return messages;
}

// Qt takes a plain function pointer here, which can carry no state, so the lines go to a static
// list.
inline void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages() << message;
}

class BoxesFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // One static for all suites built on this fixture: the folder is made once and removed at
        // program exit.
        static QTemporaryDir dir;
        qputenv("ZUVO_APP_SUPPORT_DIR", dir.path().toUtf8());
    }

    void SetUp() override
    {
        BoxStore::instance().closeAll();
        wait(initHive());
        wait(openBoxes());
        sl().reset();
        capturedMessages().clear();
        // Installed last, so messages from opening the boxes are not counted in a test.
        m_previousHandler = qInstallMessageHandler(captureMessage);
    }

    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        sl().reset();
        BoxStore::instance().closeAll();
    }

    static qsizetype linesContaining(const QString &needle)
    {
        qsizetype n = 0;
        for (const QString &line : std::as_const(capturedMessages()))
            n += line.contains(needle) ? 1 : 0;
        return n;
    }

    QtMessageHandler m_previousHandler = nullptr;
};

} // namespace zuvo::test
