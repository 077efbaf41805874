#pragma once
#include "core/utils/json_read.h"

#include <QList>
#include <QString>

namespace zuvo {

struct ReleaseNote
{
    QString title;
    QString description;

    // Both members are required texts.
    static ReleaseNote fromJson(const Json &json);
    Json toJson() const;

    bool operator==(const ReleaseNote &) const = default;
};

struct VersionInfo
{
    QString version;
    QList<ReleaseNote> notes;

    // "version" a required text, "notes" a required list of note objects.
    static VersionInfo fromJson(const Json &json);
    Json toJson() const;

    bool operator==(const VersionInfo &) const = default;
};

// The service's answer to the version check.
struct VersionCheckModel
{
    bool forceUpdate = false;
    bool flexibleUpdate = false;
    VersionInfo stable;
    VersionInfo latest;

    // The flags default to false when missing or null; "stable" and "latest" are required; a
    // value of the wrong type anywhere fails the answer (JsonReadError).
    static VersionCheckModel fromJson(const Json &json);

    bool operator==(const VersionCheckModel &) const = default;
};

} // namespace zuvo
