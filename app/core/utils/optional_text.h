#pragma once
#include <QString>
#include <optional>

namespace zuvo {

// The trimmed value, or none when nothing is left: an optional field of a request body.
inline std::optional<QString> trimmedOrNone(const std::optional<QString> &value)
{
    if (!value)
        return std::nullopt;
    const QString trimmed = value->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

} // namespace zuvo
