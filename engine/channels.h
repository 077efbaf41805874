#pragma once
// Named message channels: the application reaches native plug-ins only through these.
// A method channel carries asynchronous calls with variant arguments; an event channel
// carries a stream of values from a plug-in to its listeners.
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

#include <QCoroTask>

namespace zuvo {

// A call failed on the plug-in side, or no plug-in answers the channel.
class ChannelError : public std::runtime_error
{
public:
    ChannelError(QString code, QString message)
        : std::runtime_error((code + QStringLiteral(": ") + message).toStdString())
        , code(std::move(code))
        , message(std::move(message))
    {
    }
    QString code;
    QString message;
};

using MethodHandler = std::function<QCoro::Task<QVariant>(QString method, QVariant arguments)>;

class Q_DECL_EXPORT Messenger : public QObject
{
    Q_OBJECT
public:
    // The process has one engine, so one messenger.
    static Messenger &instance();

    void setMethodHandler(const QString &channel, MethodHandler handler);
    bool hasMethodHandler(const QString &channel) const;
    // Drops every plug-in's handler, and with it what the handler holds (system objects that
    // must go before the process tears the system services down).
    void clearMethodHandlers();

    // Throws ChannelError with code "missing_plugin" when nothing handles the channel.
    QCoro::Task<QVariant> invokeMethod(QString channel, QString method, QVariant arguments = {});

    // Calls from a plug-in to the application, answered with a reply: one handler per channel,
    // a later one replacing the earlier. A call nothing handles is answered with nothing.
    void setAppMethodHandler(const QString &channel, MethodHandler handler);
    bool hasAppMethodHandler(const QString &channel) const;
    QCoro::Task<QVariant> invokeAppMethod(QString channel, QString method, QVariant arguments = {});

    // Event streams: plug-ins publish, the application listens through the signal.
    void publishEvent(const QString &channel, const QVariant &event);

signals:
    void eventPublished(const QString &channel, const QVariant &event);

private:
    QHash<QString, MethodHandler> m_handlers;
    QHash<QString, MethodHandler> m_appHandlers;
};

} // namespace zuvo
