#pragma once
// Reading service answers into records. Answers are decoded with nlohmann::ordered_json because
// the records need what QJsonValue loses: integers told apart from reals ("8" versus "8.0") and
// the members of an object in their wire order (an object's text form lists them in that order).
//
// Vocabulary shared by every record:
//  - required member: missing, null or of another type fails the parse (JsonReadError);
//  - optional member: missing or null is absent, a present value of another type fails the parse;
//  - text form: how a decoded value prints: texts as they are, integers in decimal, reals with at
//    least one fractional digit ("8.0"), true/false, null, lists as "[a, b]", objects as
//    "{key: value, ...}".

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string_view>

namespace zuvo {

using Json = nlohmann::ordered_json;

// A malformed answer or a member that breaks its record's reading rules.
class JsonReadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace json {

// Decodes bytes into a JSON value; a syntax error throws JsonReadError.
Json parse(std::string_view bytes);
Json parse(const QByteArray &bytes);

// Fails with JsonReadError unless `value` is an object; `what` names the record.
const Json &expectObject(const Json &value, std::string_view what);

// The member under `key`, or nullptr when it is missing or null (or `object` is no object).
const Json *member(const Json &object, std::string_view key);

bool isInteger(const Json &value);
bool isNumber(const Json &value);
QString toQString(const Json &textValue);
std::string typeName(const Json &value);

QString textForm(const Json &value);
QString realTextForm(double value);

// Required members.
QString requireText(const Json &object, std::string_view key);
qint64 requireInt(const Json &object, std::string_view key);
bool requireBool(const Json &object, std::string_view key);
const Json &requireObject(const Json &object, std::string_view key);
const Json &requireList(const Json &object, std::string_view key);

// Optional members (missing or null give absent / nullptr; another type fails).
std::optional<QString> optionalText(const Json &object, std::string_view key);
std::optional<qint64> optionalInt(const Json &object, std::string_view key);
std::optional<bool> optionalBool(const Json &object, std::string_view key);
const Json *optionalObject(const Json &object, std::string_view key);
const Json *optionalList(const Json &object, std::string_view key);

// The value as Qt's JSON module hands it out: objects as QVariantMap, lists as QVariantList,
// integers as qint64, reals as double, null as a null variant. For readers written against
// variants.
QVariant toVariant(const Json &value);

// The text form of a member of any type, trimmed; absent when missing, null or empty.
std::optional<QString> trimmedTextForm(const Json &object, std::string_view key);

// An optional member of any type whose text form must parse as a real number.
std::optional<double> optionalRealFromText(const Json &object, std::string_view key);

// Text parsing with the service's number and date conventions. Surrounding white space is
// ignored; integers are decimal with an optional sign.
std::optional<qint64> parseInteger(QStringView text);
std::optional<double> parseReal(QStringView text);

// ISO-8601 date and time: "2024-03-01", "2024-03-01T10:20", "2024-03-01 10:20:30.5", compact
// forms ("20240301T102030"), an optional zone ("Z", "+03:30", "-0500", "+03"). A zone gives a UTC
// value, no zone a local time. Calendar fields out of range give none.
std::optional<QDateTime> parseDateTime(QStringView text);

// "2024-03-01T10:20:30.000" for a local time, with "Z" appended for UTC.
QString toIso8601(const QDateTime &value);
Json dateTimeOrNull(const std::optional<QDateTime> &value);
Json textOrNull(const std::optional<QString> &value);
Json intOrNull(const std::optional<qint64> &value);

} // namespace json
} // namespace zuvo
