#pragma once
#include <QCoroTask>
#include <QPointer>
#include <QString>

class QWidget;

namespace zuvo {

// The client's download page: the service's web origin followed by "/app".
QString appUpdatePageAddress();

// Asks the URL launcher to open the download page in the default browser. Fails with "Could not
// launch <address>" when the launcher answers that it could not; a channel failure (no launcher,
// an error of the launcher) passes through.
QCoro::Task<void> openAppUpdatePage();

// The download button's action: a failure is logged and, while `context` is on screen, the user
// told in a notice naming the page's address.
QCoro::Task<void> openAppUpdatePageLogged(QPointer<QWidget> context = {});

} // namespace zuvo
