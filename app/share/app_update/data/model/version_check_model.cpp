/*
 * Reads the answer to the version check from JSON into plain value types, and writes notes and
 * version details back. Reading goes from the outside in: the model reads two version entries and
 * each of those reads its notes. An exception at any depth leaves the whole read, so a caller
 * never gets a half-filled model.
 */
#include "share/app_update/data/model/version_check_model.h"

namespace zuvo {

ReleaseNote ReleaseNote::fromJson(const Json &json)
{
    json::expectObject(json, "ReleaseNote");
    return { json::requireText(json, "title"), json::requireText(json, "description") };
}

Json ReleaseNote::toJson() const
{
    Json out = Json::object();
    out["title"] = title.toStdString();
    out["description"] = description.toStdString();
    return out;
}

VersionInfo VersionInfo::fromJson(const Json &json)
{
    json::expectObject(json, "VersionInfo");
    VersionInfo info;
    info.version = json::requireText(json, "version");
    const Json *notes = json::optionalList(json, "notes");
    // A list that is not there is refused, while an empty one passes and leaves the notes empty.
    if (!notes)
        throw JsonReadError("VersionInfo: \"notes\" is required");
    for (const Json &note : *notes)
        info.notes << ReleaseNote::fromJson(note);
    return info;
}

Json VersionInfo::toJson() const
{
    Json out = Json::object();
    out["version"] = version.toStdString();
    // Made an array before the loop, so a version without notes is written as an empty list, which
    // fromJson accepts.
    Json list = Json::array();
    for (const ReleaseNote &note : notes)
        list.push_back(note.toJson());
    out["notes"] = std::move(list);
    return out;
}

VersionCheckModel VersionCheckModel::fromJson(const Json &json)
{
    json::expectObject(json, "VersionCheckModel");
    VersionCheckModel model;
    model.forceUpdate = json::optionalBool(json, "force_update").value_or(false);
    model.flexibleUpdate = json::optionalBool(json, "flexible_update").value_or(false);
    model.stable = VersionInfo::fromJson(json::requireObject(json, "stable"));
    model.latest = VersionInfo::fromJson(json::requireObject(json, "latest"));
    // Read for its type only; the client does not keep it.
    json::optionalText(json, "platform");
    return model;
}

} // namespace zuvo
