#pragma once
#include "core/utils/json_read.h"

#include <QString>
#include <optional>

namespace zuvo {

// The token pair with the service's messages: the token-refresh answer and the stored record.
struct LoginModel
{
    std::optional<QString> message;
    std::optional<QString> messageFa;
    QString access;
    QString refresh;

    // Throws JsonReadError when "access" or "refresh" is not a text, or a message is neither
    // a text nor null.
    static LoginModel fromJson(const Json &json);
    // Members in the order message, message_fa, access, refresh; missing messages as null.
    Json toJson() const;

    bool operator==(const LoginModel &) const = default;
};

} // namespace zuvo
