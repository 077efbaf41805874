#pragma once
// A start-up over a temporary data folder with the program's log captured and the window
// manager's channel answered (and recorded) as the host would.
#include "core/db/box_store.h"
#include "engine/channels.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace zuvo::test {

// What the program logged while a start-up fixture ran: a message handler has no object to write
// into.
inline QStringList &startupLog()
{
    static QStringList messages;
    return messages;
}

inline void captureStartupLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    startupLog() << message;
}

class StartupFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("ZUVO_APP_SUPPORT_DIR", m_dir.path().toUtf8());
        BoxStore::instance().closeAll();
        startupLog().clear();
        m_previousHandler = qInstallMessageHandler(captureStartupLog);
        Messenger::instance().setMethodHandler(
            QStringLiteral("window_manager"), [this](QString method, QVariant args) {
                return recordWindowCall(this, std::move(method), std::move(args));
            });
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_previousHandler);
        BoxStore::instance().closeAll();
        Messenger::instance().setMethodHandler(QStringLiteral("window_manager"), nullptr);
        qunsetenv("ZUVO_APP_SUPPORT_DIR");
    }

    QTemporaryDir m_dir;
    QtMessageHandler m_previousHandler = nullptr;
    // The window manager's calls as "method WIDTHxHEIGHT".
    QStringList m_windowCalls;

private:
    static QCoro::Task<QVariant> recordWindowCall(
        StartupFixture *self, QString method, QVariant args)
    {
        const QVariantMap map = args.toMap();
        self->m_windowCalls << method + QLatin1Char(' ')
                + QString::number(map.value(QString::fromLatin1("width")).toInt())
                + QLatin1Char('x')
                + QString::number(map.value(QString::fromLatin1("height")).toInt());
        co_return QVariant(true);
    }
};

} // namespace zuvo::test
