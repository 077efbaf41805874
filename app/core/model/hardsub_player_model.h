#pragma once
#include "core/utils/json_read.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace zuvo {

// The quality links of a hard-sub link list (its "sources" object) fetched from a mirror host.
struct HardsubPlayerModel
{
    std::optional<QString> video4k;
    std::optional<QString> video1080p;
    std::optional<QString> video720p;
    std::optional<QString> video480p;

    // "2160p" else "4k", "1080p" else "1080", ...; a present link that is no text throws.
    static HardsubPlayerModel fromJson(const Json &object);
    // {"2160p": link}, {"1080p": link}, {"720p": link}, {"480p": link} for the present links.
    QList<QMap<QString, QString>> listQuality() const;
    HardsubPlayerModel copyWithDl(const QString &mirrorLabel) const;
    QList<QMap<QString, QString>> listQualityWithDl(const QString &mirrorLabel) const
    {
        return copyWithDl(mirrorLabel).listQuality();
    }

    bool operator==(const HardsubPlayerModel &) const = default;
};

} // namespace zuvo
