#include "gallery.h"
#include "image_server.h"

#include "core/db/init_hive.h"
#include "core/db/open_boxes.h"
#include "core/network/http_client.h"
#include "core/widgets/zuvo_cached_network_image.h"

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace zuvo::gallery {

namespace {

QCoro::Task<QString> settleOpenBoxes()
{
    try {
        co_await initHive();
        co_await openBoxes();
    } catch (const std::exception &error) {
        co_return QString::fromUtf8(error.what());
    }
    co_return QString();
}

} // namespace

void openGalleryBoxes()
{
    if (const QString failure = QCoro::waitFor(settleOpenBoxes()); !failure.isEmpty())
        qFatal("The gallery's boxes did not open: %s", qPrintable(failure));
}

bool isSettled(QWidget *root)
{
    if (HttpClient::anyRequestRunning())
        return false;
    for (const auto *image : root->findChildren<ZuvoCachedNetworkImage *>()) {
        // A picture the loopback server never answers shows its placeholder by design.
        if (image->phase() == ZuvoCachedNetworkImage::Phase::loading
            && ImageServer::answers(image->currentUrl().path()))
            return false;
    }
    // Endless ones (spinners, pulses) never stop; a slide or a fade does.
    for (const auto *animation : root->findChildren<QAbstractAnimation *>())
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0)
            return false;
    return true;
}

bool waitUntilSettled(QWidget *page, int limitMs)
{
    QWidget *root = page->window();
    const QDeadlineTimer deadline(limitMs);
    // Wakes the blocking wait below, so the limit holds when nothing else arrives.
    QTimer tick;
    tick.start(20);
    // An answer of a state holder or a widget added to a shown layout comes back through the
    // queue a few turns later: the check has to hold over several turns of the loop in a row.
    constexpr int turnsInARow = 5;
    int held = 0;
    while (held < turnsInARow) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        held = isSettled(root) ? held + 1 : 0;
        if (held > 0)
            continue;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace zuvo::gallery
