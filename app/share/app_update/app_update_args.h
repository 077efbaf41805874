#pragma once
#include "share/app_update/data/model/version_check_model.h"

#include <QList>
#include <QMetaType>
#include <QString>

namespace zuvo {

// A version and its release notes, handed from the splash to the forced-update screen or,
// through the main shell, to the optional-update sheet.
struct AppUpdateArgs
{
    QString version;
    QList<ReleaseNote> notes;

    bool operator==(const AppUpdateArgs &) const = default;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::AppUpdateArgs)
