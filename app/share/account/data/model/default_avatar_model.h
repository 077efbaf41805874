#pragma once
#include "core/utils/json_read.h"

#include <QList>
#include <QString>

namespace zuvo {

// One of the service's default avatar choices.
struct DefaultAvatarModel
{
    QString slug;
    QString url;

    // Each value's text form; empty when absent or null.
    static DefaultAvatarModel fromJson(const Json &json);
    // The objects of an array reply, in order, without those lacking a slug or an address; any
    // other reply gives an empty list.
    static QList<DefaultAvatarModel> listFromJson(const Json &json);

    bool operator==(const DefaultAvatarModel &) const = default;
};

} // namespace zuvo
