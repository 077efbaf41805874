/*
 * Reads the service's default avatar choices from JSON, dropping entries that could not be shown
 * or chosen.
 */
#include "share/account/data/model/default_avatar_model.h"

namespace zuvo {

namespace {

QString textOrEmpty(const Json &object, std::string_view key)
{
    const Json *value = json::member(object, key);
    return value && !value->is_null() ? json::textForm(*value) : QString();
}

} // namespace

DefaultAvatarModel DefaultAvatarModel::fromJson(const Json &json)
{
    return { textOrEmpty(json, "slug"), textOrEmpty(json, "url") };
}

QList<DefaultAvatarModel> DefaultAvatarModel::listFromJson(const Json &json)
{
    QList<DefaultAvatarModel> avatars;
    if (!json.is_array())
        return avatars;
    for (const Json &entry : json) {
        if (!entry.is_object())
            continue;
        DefaultAvatarModel avatar = fromJson(entry);
        // Both values are needed: the address to show the picture, the slug to select it. A null
        // or absent value reads as empty, so such an entry is dropped too.
        if (!avatar.slug.isEmpty() && !avatar.url.isEmpty())
            avatars.append(std::move(avatar));
    }
    return avatars;
}

} // namespace zuvo
