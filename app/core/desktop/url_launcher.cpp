/*
 * Sends the address over the host channel and reads the reply as a bool, an empty reply being
 * false.
 */
#include "core/desktop/url_launcher.h"

#include "engine/channels.h"

namespace zuvo {

QCoro::Task<bool> ChannelUrlLauncher::launch(QString url)
{
    const QVariant result = co_await Messenger::instance().invokeMethod(
        QString::fromLatin1(channel), QString::fromLatin1("launch"), QVariant(url));
    co_return result.toBool();
}

} // namespace zuvo
