/*
 * Lets a test decide when a repository call finishes and with what. An overridden method records a
 * kind and its arguments through open(), then hands the call to wait(), a coroutine that suspends
 * on the call's released() signal. The test finds the call with last(), answers it with succeed()
 * or fail(), and the coroutine returns the stored state to whoever awaited the method. Before the
 * fixture goes, endUnanswered() must run so that waiting coroutines can finish.
 */
#pragma once
// A ticket repository whose calls wait until the test answers them, in any order.
#include "share/tickets/data/repository/ticket_repository.h"

#include <QCoroSignal>
#include <QObject>
#include <QTest>
#include <QVariant>
#include <algorithm>
#include <any>
#include <gtest/gtest.h>

namespace zuvo::test {

class PendingTicketCall : public QObject
{
    Q_OBJECT
public:
    QString kind;
    QStringList arguments;
    // Holds a DataState<T>; wait() casts it back to exactly that type, so the test must answer
    // with the model the method returns. A "list" call needs QList<TicketModel>, a "reply" call
    // TicketMessageModel; another type makes std::any_cast throw.
    std::any result;
    bool answered = false;
    bool awaited = false;
    bool ended = false;

    template <typename T> void answer(DataState<T> value)
    {
        // The result and the flag are set before the signal, because the waiter may resume during
        // the emit and reads both.
        result = std::move(value);
        answered = true;
        emit released();
    }
    template <typename T> void succeed(T value) { answer(DataState<T>::success(std::move(value))); }
    template <typename T> void fail(const QString &text)
    {
        answer(DataState<T>::failure(ZuvoException::custom(text, text)));
    }

signals:
    void released();
};

class ScriptedTicketRepository : public ITicketRepository
{
public:
    QList<std::shared_ptr<PendingTicketCall>> calls;

    std::shared_ptr<PendingTicketCall> last(const QString &kind) const
    {
        // Searches from the newest call back, so a repeated request gives its latest call; null if
        // that kind was not asked for.
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if ((*it)->kind == kind)
                return *it;
        return nullptr;
    }
    // Fails every call still waiting and lets its waiter run on, so that no handler is left
    // suspended past the test (the holder is still alive when the fixture calls this).
    void endUnanswered()
    {
        for (const auto &call : std::as_const(calls)) {
            if (!call->answered) {
                // Marks the call so that wait() returns a failure and does not cast the empty
                // result.
                call->ended = true;
                call->answered = true;
                emit call->released();
            }
        }
        // Covers calls the test answered itself, too: their waiters may not have run on yet. With
        // no calls the condition holds at once.
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return std::none_of(
                calls.cbegin(), calls.cend(), [](const auto &call) { return call->awaited; });
        }));
    }
    int count(const QString &kind) const
    {
        int n = 0;
        for (const auto &call : calls)
            n += call->kind == kind;
        return n;
    }

    QCoro::Task<DataState<QList<TicketModel>>> getTickets() override
    {
        return wait<QList<TicketModel>>(open(QStringLiteral("list"), {}));
    }
    QCoro::Task<DataState<TicketModel>> getTicket(QString id) override
    {
        return wait<TicketModel>(open(QStringLiteral("detail"), { id }));
    }
    QCoro::Task<DataState<TicketModel>> createTicket(QStringList paths,
        std::optional<QString> category, std::optional<QString> message, QString subject) override
    {
        return wait<TicketModel>(open(QStringLiteral("create"),
            { subject, category.value_or(QStringLiteral("<none>")),
                message.value_or(QStringLiteral("<none>")), paths.join(QLatin1Char('|')) }));
    }
    QCoro::Task<DataState<TicketMessageModel>> replyTicket(
        QStringList paths, QString id, std::optional<QString> message) override
    {
        return wait<TicketMessageModel>(open(QStringLiteral("reply"),
            { id, message.value_or(QStringLiteral("<none>")), paths.join(QLatin1Char('|')) }));
    }
    QCoro::Task<DataState<TicketModel>> closeTicket(QString id) override
    {
        return wait<TicketModel>(open(QStringLiteral("close"), { id }));
    }
    QCoro::Task<DataState<TicketModel>> rateTicket(
        QString id, qint64 rating, std::optional<QString> comment) override
    {
        return wait<TicketModel>(open(QStringLiteral("rate"),
            { id, QString::number(rating), comment.value_or(QStringLiteral("<none>")) }));
    }

private:
    std::shared_ptr<PendingTicketCall> open(const QString &kind, QStringList arguments)
    {
        auto call = std::make_shared<PendingTicketCall>();
        call->kind = kind;
        call->arguments = std::move(arguments);
        calls << call;
        return call;
    }

    // Static, with the pointer taken by value: the coroutine keeps its call alive and does not
    // touch the repository after it suspends.
    template <typename T>
    static QCoro::Task<DataState<T>> wait(std::shared_ptr<PendingTicketCall> call)
    {
        if (!call->answered) {
            call->awaited = true;
            co_await qCoro(call.get(), &PendingTicketCall::released);
            call->awaited = false;
        }
        if (call->ended)
            co_return DataState<T>::failure(ZuvoException::custom(
                QString::fromLatin1("test ended"), QString::fromLatin1("test ended")));
        co_return std::any_cast<DataState<T>>(call->result);
    }
};

inline TicketModel ticket(const QString &id, const QString &status = QStringLiteral("open"))
{
    TicketModel out;
    out.id = id;
    out.subject = QStringLiteral("Subject ") + id;
    out.status = status;
    return out;
}

} // namespace zuvo::test
