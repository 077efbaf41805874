#pragma once

#include "core/utils/json_read.h"

#include <QMetaType>
#include <QString>

#include <optional>

namespace zuvo {

// What the profile-completion step still needs.
struct ProfileSetupModel
{
    bool missingFirstName = false;
    bool missingLastName = false;
    bool usernameConflict = false;
    std::optional<QString> suggestedUsername {};

    // All flags false, no suggestion: used wherever an answer has no usable "profile_setup".
    static const ProfileSetupModel &empty();

    // Anything but a JSON object (null included) gives empty().
    static ProfileSetupModel fromJson(const Json &json);
    Json toJson() const;

    bool operator==(const ProfileSetupModel &) const = default;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::ProfileSetupModel)
