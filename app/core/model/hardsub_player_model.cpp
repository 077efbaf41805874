/*
 * Reads the hard-sub links for four qualities, lists the present ones best first and copies them
 * to a mirror host through moveLinkToMirror.
 */
#include "core/model/hardsub_player_model.h"

#include "core/model/episode_video_qualities.h"

namespace zuvo {

namespace {

// The second key counts only when the first is missing or null.
std::optional<QString> linkOf(const Json &object, const char *key, const char *fallbackKey)
{
    // Presence decides, not type: a first key holding a non-text value throws instead of falling
    // back to the second.
    if (json::member(object, key))
        return json::optionalText(object, key);
    return json::optionalText(object, fallbackKey);
}

} // namespace

HardsubPlayerModel HardsubPlayerModel::fromJson(const Json &object)
{
    json::expectObject(object, "HardsubPlayerModel");
    // The values are positional and share one type, so they must follow the field order; a swap
    // would compile and mix up the qualities.
    return HardsubPlayerModel {
        linkOf(object, "2160p", "4k"),
        linkOf(object, "1080p", "1080"),
        linkOf(object, "720p", "720"),
        linkOf(object, "480p", "480"),
    };
}

QList<QMap<QString, QString>> HardsubPlayerModel::listQuality() const
{
    QList<QMap<QString, QString>> out;
    // Pointers avoid copying the links, hence the double dereference below: first the pointer,
    // then the optional.
    const std::pair<const char *, const std::optional<QString> *> entries[]
        = { { "2160p", &video4k }, { "1080p", &video1080p }, { "720p", &video720p },
              { "480p", &video480p } };
    for (const auto &[label, link] : entries) {
        if (*link)
            out.append({ { QString::fromLatin1(label), **link } });
    }
    return out;
}

HardsubPlayerModel HardsubPlayerModel::copyWithDl(const QString &mirrorLabel) const
{
    auto move = [&](const std::optional<QString> &link) -> std::optional<QString> {
        if (!link)
            return std::nullopt;
        return moveLinkToMirror(*link, mirrorLabel);
    };
    return HardsubPlayerModel { move(video4k), move(video1080p), move(video720p), move(video480p) };
}

} // namespace zuvo
