#pragma once
#include "core/utils/json_read.h"

#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace zuvo {

struct HardsubPlayerModel;

// Best first; "available" lists keep this order.
enum class EpisodeVideoQuality { p4k, p2k, p1080, p720, p480 };

struct EpisodeVideoQualityX
{
    static constexpr EpisodeVideoQuality all[]
        = { EpisodeVideoQuality::p4k, EpisodeVideoQuality::p2k, EpisodeVideoQuality::p1080,
              EpisodeVideoQuality::p720, EpisodeVideoQuality::p480 };

    // "p4k", "p2k", ...
    static QString name(EpisodeVideoQuality quality);
    // "4K", "2K", "1080p", "720p", "480p".
    static QString label(EpisodeVideoQuality quality);
    // Higher is better: 480p ranks lowest.
    static int rank(EpisodeVideoQuality quality);
    // "4K"/"4k"/"2160p", "2K"/"2k"/"1440p", "1080p", "720p", "480p".
    static std::optional<EpisodeVideoQuality> fromLabel(const QString &text);
    // A quality name, else a label.
    static std::optional<EpisodeVideoQuality> fromPreference(const QString &text);
};

// An episode's links by quality.
struct EpisodeVideoQualities
{
    std::optional<QString> video4kp;
    std::optional<QString> video2kp;
    std::optional<QString> video1080p;
    std::optional<QString> video720p;
    std::optional<QString> video480p;

    // Decrypts the five quality links; throws on any link that cannot be decrypted.
    static QCoro::Task<EpisodeVideoQualities> fromEncryptedJson(Json object);
    static EpisodeVideoQualities fromHardsub(const HardsubPlayerModel &hardsub);
    Json toJson() const;

    const std::optional<QString> &link(EpisodeVideoQuality quality) const;
    std::optional<QString> &link(EpisodeVideoQuality quality);

    bool isAvailable(EpisodeVideoQuality quality) const { return link(quality).has_value(); }
    bool hasAny() const { return !available().isEmpty(); }
    QList<EpisodeVideoQuality> available() const;
    QList<EpisodeVideoQuality> availableAscending() const;
    std::optional<EpisodeVideoQuality> lowest() const;
    // One single-entry map label -> link per available quality, best first.
    QList<QMap<QString, QString>> asLabeledList() const;
    // The wanted quality, else the best one below it, else the lowest available.
    std::optional<EpisodeVideoQuality> pickPreferred(EpisodeVideoQuality wanted) const;
    // Every link moved to the mirror host `<mirrorLabel>.<base host>` over https.
    EpisodeVideoQualities copyWithDl(const QString &mirrorLabel) const;

    bool operator==(const EpisodeVideoQualities &) const = default;
};

// A link rebuilt on a mirror host: https, `<mirrorLabel>.<base host>`, same path and query.
QString moveLinkToMirror(const QString &link, const QString &mirrorLabel);

} // namespace zuvo
