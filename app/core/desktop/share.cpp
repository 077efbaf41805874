/*
 * Sends the text over the host channel and drops the reply; errors reach the awaiter.
 */
#include "core/desktop/share.h"

#include "engine/channels.h"

namespace zuvo {

QCoro::Task<void> ChannelShare::shareText(QString text)
{
    co_await Messenger::instance().invokeMethod(
        QString::fromLatin1(channel), QString::fromLatin1("shareText"), QVariant(text));
}

} // namespace zuvo
