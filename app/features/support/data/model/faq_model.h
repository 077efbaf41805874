#pragma once
// One question of the help centre. The reader is lenient: whatever the service sends, a member
// of another type turns into text or into no order instead of failing the answer.
#include "core/utils/json_read.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

struct FaqModel
{
    QString id;
    QString question;
    QString answer;
    std::optional<qint64> order;

    static FaqModel fromJson(const Json &json);
    // A bare array, or the first array among "results", "data" and "faqs"; entries with an
    // empty question or answer are dropped; sorted by order, entries without one last, equal
    // orders in the service's order.
    static QList<FaqModel> listFromJson(const Json &json);
    bool operator==(const FaqModel &) const = default;
};

} // namespace zuvo
