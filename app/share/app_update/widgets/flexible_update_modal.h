#pragma once
#include "share/app_update/app_update_args.h"

#include <QCoroTask>

class QWidget;

namespace zuvo {

class BoxStore;

// Offers an optional update once per version: shows the sheet unless this version was offered
// before, and remembers the version however the sheet closes. Completes when the sheet has
// closed, at once when nothing is shown.
QCoro::Task<void> showFlexibleUpdateModal(
    QWidget *context, AppUpdateArgs args, BoxStore *store = nullptr);

} // namespace zuvo
