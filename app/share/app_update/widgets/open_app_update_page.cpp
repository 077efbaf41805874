/*
 * Builds the page address, sends it to the URL launcher over the messenger channel, and turns a
 * negative reply into an exception. openAppUpdatePageLogged wraps that call and catches whatever
 * it throws, so a failed launch ends in a log line and a notice rather than in the caller.
 */
#include "share/app_update/widgets/open_app_update_page.h"

#include "constants/app_constant.h"
#include "core/extension/url_actions.h"
#include "core/utils/failure_text.h"
#include "engine/channels.h"

#include <QDebug>
#include <stdexcept>

namespace zuvo {

QString appUpdatePageAddress()
{
    return AppConstant::baseDomainUrl + QString::fromLatin1("/app");
}

QCoro::Task<void> openAppUpdatePage()
{
    const QString address = appUpdatePageAddress();
    const QString method = QString::fromLatin1("launch");
    const QVariant argument(address);
    const QVariant opened
        = co_await Messenger::instance().invokeMethod(UrlActions::channel, method, argument);
    // An invalid QVariant converts to false, so an empty reply counts as a failed launch.
    if (!opened.toBool())
        throw std::runtime_error(
            (QString::fromLatin1("Could not launch ") + address).toStdString());
}

QCoro::Task<void> openAppUpdatePageLogged(QPointer<QWidget> context)
{
    std::exception_ptr failure;
    try {
        co_await openAppUpdatePage();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    qWarning().noquote() << describeFailure(failure);
    UrlActions::tellNotOpened(appUpdatePageAddress(), context);
}

} // namespace zuvo
