#pragma once
// The forgiving reads of profile answers: they never fail on a missing member or an odd type.

#include "core/utils/json_read.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zuvo::userjson {

// An integer as is, anything else through its text form; `fallback` when that does not parse.
qint64 asInt(const Json &object, std::string_view key, qint64 fallback = 0);
// Like asInt, but missing or null (or unparsable) is absent.
std::optional<qint64> asOptionalInt(const Json &object, std::string_view key);
// The text form; "" when missing or null.
QString asText(const Json &object, std::string_view key);
std::optional<QString> asOptionalText(const Json &object, std::string_view key);
// Only the JSON literal true is true.
bool asBool(const Json &object, std::string_view key);
std::optional<QDateTime> asDateTime(const Json &object, std::string_view key);
QStringList asTextList(const Json &object, std::string_view key);

} // namespace zuvo::userjson
