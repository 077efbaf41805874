/*
 * Lenient readers for the members of a JSON object. A missing or null member gives the fallback,
 * an empty optional or an empty value, and the number, text and date readers go through the text
 * form when they need to convert.
 */
#include "core/model/user_json.h"

namespace zuvo::userjson {

namespace {

std::optional<qint64> readInt(const Json *v)
{
    if (!v)
        return std::nullopt;
    if (json::isInteger(*v))
        return v->get<qint64>();
    // Numeric text is accepted too; when it cannot be parsed, asInt returns its fallback even
    // though the member is present.
    return json::parseInteger(json::textForm(*v));
}

} // namespace

qint64 asInt(const Json &object, std::string_view key, qint64 fallback)
{
    return readInt(json::member(object, key)).value_or(fallback);
}

std::optional<qint64> asOptionalInt(const Json &object, std::string_view key)
{
    return readInt(json::member(object, key));
}

QString asText(const Json &object, std::string_view key)
{
    return asOptionalText(object, key).value_or(QString());
}

std::optional<QString> asOptionalText(const Json &object, std::string_view key)
{
    const Json *v = json::member(object, key);
    if (!v)
        return std::nullopt;
    return json::textForm(*v);
}

bool asBool(const Json &object, std::string_view key)
{
    const Json *v = json::member(object, key);
    // Booleans are not converted: the text "true" and the number 1 give false.
    return v && v->is_boolean() && v->get<bool>();
}

std::optional<QDateTime> asDateTime(const Json &object, std::string_view key)
{
    const Json *v = json::member(object, key);
    if (!v)
        return std::nullopt;
    return json::parseDateTime(json::textForm(*v));
}

QStringList asTextList(const Json &object, std::string_view key)
{
    QStringList out;
    const Json *v = json::member(object, key);
    if (!v || !v->is_array())
        return out;
    // Items that are not text are converted rather than skipped, so the list is as long as the
    // array.
    for (const Json &item : *v)
        out.append(json::textForm(item));
    return out;
}

} // namespace zuvo::userjson
