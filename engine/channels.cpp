/*
 * Routes calls by channel name through two separate handler tables, and sends events by signal
 * without touching either. Setting a handler replaces the channel's earlier one, and an empty
 * handler removes it. A call looks its handler up, copies it and awaits its answer; with none set,
 * invokeMethod throws while invokeAppMethod answers a null QVariant.
 */
#include "engine/channels.h"

#include <utility>

namespace zuvo {

Messenger &Messenger::instance()
{
    static Messenger messenger;
    return messenger;
}

void Messenger::setMethodHandler(const QString &channel, MethodHandler handler)
{
    if (handler)
        m_handlers.insert(channel, std::move(handler));
    else
        m_handlers.remove(channel);
}

bool Messenger::hasMethodHandler(const QString &channel) const
{
    return m_handlers.contains(channel);
}

// The handlers set through setAppMethodHandler stay.
void Messenger::clearMethodHandlers()
{
    // Destroyed outside the container: a handler's state may call back into the messenger.
    const QHash<QString, MethodHandler> handlers = std::exchange(m_handlers, {});
}

// Arguments are taken by value because the coroutine may outlive the caller's own. A missing
// handler's error reaches the caller when it awaits the task.
QCoro::Task<QVariant> Messenger::invokeMethod(QString channel, QString method, QVariant arguments)
{
    const auto it = m_handlers.constFind(channel);
    if (it == m_handlers.constEnd())
        throw ChannelError(QStringLiteral("missing_plugin"),
                           QStringLiteral("No implementation found for method %1 on channel %2")
                                   .arg(method, channel));
    // Copy the handler: it may be replaced while the call is suspended.
    MethodHandler handler = *it;
    co_return co_await handler(std::move(method), std::move(arguments));
}

void Messenger::setAppMethodHandler(const QString &channel, MethodHandler handler)
{
    if (handler)
        m_appHandlers.insert(channel, std::move(handler));
    else
        m_appHandlers.remove(channel);
}

bool Messenger::hasAppMethodHandler(const QString &channel) const
{
    return m_appHandlers.contains(channel);
}

QCoro::Task<QVariant> Messenger::invokeAppMethod(QString channel, QString method,
                                                 QVariant arguments)
{
    const auto it = m_appHandlers.constFind(channel);
    if (it == m_appHandlers.constEnd())
        co_return QVariant();
    // Copied for the same reason as in invokeMethod: changing the table could invalidate the
    // iterator.
    MethodHandler handler = *it;
    co_return co_await handler(std::move(method), std::move(arguments));
}

void Messenger::publishEvent(const QString &channel, const QVariant &event)
{
    // Nothing is stored, so a listener connected later misses this event.
    emit eventPublished(channel, event);
}

} // namespace zuvo
