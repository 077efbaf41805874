#pragma once

#include "core/utils/json_read.h"

#include <QString>

namespace zuvo {

struct IdLabelModel
{
    QString id;
    QString label;

    // Both members optional (missing or null give ""); a present non-text fails.
    static IdLabelModel fromJson(const Json &json);

    bool operator==(const IdLabelModel &) const = default;
};

} // namespace zuvo
