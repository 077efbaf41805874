/*
 * Keeps one optional link per video quality and answers which are present, which one to play and
 * what they become on a mirror host. Links arrive by decrypting JSON or from a hard-sub model, and
 * the queries build on link() and available(), so the enum's best-first order carries through to
 * the results. The enum value doubles as the index into the key, name and label tables, so the
 * enum, `all` and these tables must change together.
 */
#include "core/model/episode_video_qualities.h"

#include "constants/app_constant.h"
#include "core/model/hardsub_player_model.h"
#include "core/security/media_link_decryptor.h"

#include <QUrl>
#include <algorithm>
#include <vector>

namespace zuvo {

namespace {

// In enum order, since toJson indexes it by quality and fromEncryptedJson pairs its positions with
// `all`.
constexpr const char *jsonKeys[]
    = { "video_4kp", "video_2kp", "video_1080p", "video_720p", "video_480p" };

int indexOf(EpisodeVideoQuality quality)
{
    return int(quality);
}

} // namespace

QString EpisodeVideoQualityX::name(EpisodeVideoQuality quality)
{
    static const char *const names[] = { "p4k", "p2k", "p1080", "p720", "p480" };
    return QString::fromLatin1(names[indexOf(quality)]);
}

QString EpisodeVideoQualityX::label(EpisodeVideoQuality quality)
{
    static const char *const labels[] = { "4K", "2K", "1080p", "720p", "480p" };
    return QString::fromLatin1(labels[indexOf(quality)]);
}

int EpisodeVideoQualityX::rank(EpisodeVideoQuality quality)
{
    // Turns the best-first index around: p4k gives 4 and p480 gives 0. The 4 is the last index and
    // has to grow with the enum.
    return 4 - indexOf(quality);
}

std::optional<EpisodeVideoQuality> EpisodeVideoQualityX::fromLabel(const QString &text)
{
    const QString t = text.trimmed();
    if (t == u"4K" || t == u"4k" || t == u"2160p")
        return EpisodeVideoQuality::p4k;
    if (t == u"2K" || t == u"2k" || t == u"1440p")
        return EpisodeVideoQuality::p2k;
    if (t == u"1080p")
        return EpisodeVideoQuality::p1080;
    if (t == u"720p")
        return EpisodeVideoQuality::p720;
    if (t == u"480p")
        return EpisodeVideoQuality::p480;
    return std::nullopt;
}

std::optional<EpisodeVideoQuality> EpisodeVideoQualityX::fromPreference(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Names are tried before labels, so "p1080" and "1080p" both give p1080. The comparison is
    // case-sensitive: "P1080" matches neither.
    for (auto quality : all) {
        if (t == name(quality))
            return quality;
    }
    return fromLabel(t);
}

// The object is taken by value so that it lives in the coroutine frame; a reference could dangle
// once the task suspends.
QCoro::Task<EpisodeVideoQualities> EpisodeVideoQualities::fromEncryptedJson(Json object)
{
    // Tasks start eagerly: all five decryptions are under way before the first is awaited.
    std::vector<QCoro::Task<std::optional<QString>>> pending;
    for (const char *key : jsonKeys)
        pending.push_back(MediaLinkDecryptor::decrypt(json::trimmedTextForm(object, key)));
    EpisodeVideoQualities out;
    // Awaiting in starting order puts each result in the slot of its key. A failed decryption is
    // rethrown by its co_await, so no partly filled result is returned.
    for (size_t i = 0; i < pending.size(); ++i)
        out.link(EpisodeVideoQualityX::all[i]) = co_await pending[i];
    co_return out;
}

EpisodeVideoQualities EpisodeVideoQualities::fromHardsub(const HardsubPlayerModel &hardsub)
{
    EpisodeVideoQualities out;
    // The hard-sub model has no 2K link, so video2kp stays empty.
    out.video4kp = hardsub.video4k;
    out.video1080p = hardsub.video1080p;
    out.video720p = hardsub.video720p;
    out.video480p = hardsub.video480p;
    return out;
}

Json EpisodeVideoQualities::toJson() const
{
    Json out = Json::object();
    // Every key is written, also for an absent quality, and links go out as held, without being
    // encrypted again.
    for (auto quality : EpisodeVideoQualityX::all)
        out[jsonKeys[indexOf(quality)]] = json::textOrNull(link(quality));
    return out;
}

const std::optional<QString> &EpisodeVideoQualities::link(EpisodeVideoQuality quality) const
{
    switch (quality) {
    case EpisodeVideoQuality::p4k:
        return video4kp;
    case EpisodeVideoQuality::p2k:
        return video2kp;
    case EpisodeVideoQuality::p1080:
        return video1080p;
    case EpisodeVideoQuality::p720:
        return video720p;
    case EpisodeVideoQuality::p480:
        // Leaves the switch for the shared return, so the function returns a reference on every
        // path.
        break;
    }
    return video480p;
}

std::optional<QString> &EpisodeVideoQualities::link(EpisodeVideoQuality quality)
{
    // std::as_const selects the const overload; without it this function would call itself
    // forever. Casting const away is allowed because this overload runs only on a non-const
    // object.
    return const_cast<std::optional<QString> &>(std::as_const(*this).link(quality));
}

QList<EpisodeVideoQuality> EpisodeVideoQualities::available() const
{
    QList<EpisodeVideoQuality> out;
    for (auto quality : EpisodeVideoQualityX::all) {
        if (isAvailable(quality))
            out.append(quality);
    }
    return out;
}

QList<EpisodeVideoQuality> EpisodeVideoQualities::availableAscending() const
{
    QList<EpisodeVideoQuality> out = available();
    std::reverse(out.begin(), out.end());
    return out;
}

std::optional<EpisodeVideoQuality> EpisodeVideoQualities::lowest() const
{
    const auto list = available();
    if (list.isEmpty())
        return std::nullopt;
    // The list is best first, so its last entry is the lowest.
    return list.last();
}

QList<QMap<QString, QString>> EpisodeVideoQualities::asLabeledList() const
{
    QList<QMap<QString, QString>> out;
    // Dereferencing the link relies on available() listing only qualities that have one.
    for (auto quality : available())
        out.append({ { EpisodeVideoQualityX::label(quality), *link(quality) } });
    return out;
}

std::optional<EpisodeVideoQuality> EpisodeVideoQualities::pickPreferred(
    EpisodeVideoQuality wanted) const
{
    const auto list = available();
    if (list.isEmpty())
        return std::nullopt;
    if (isAvailable(wanted))
        return wanted;
    // `available` is best first, so the first one below the wanted rank is the highest of those.
    for (auto quality : list) {
        if (EpisodeVideoQualityX::rank(quality) < EpisodeVideoQualityX::rank(wanted))
            return quality;
    }
    // Reached when nothing lies below the wanted quality, so the lowest available is the smallest
    // step up: with 4K and 1080p present, wanting 720p gives 1080p.
    return lowest();
}

EpisodeVideoQualities EpisodeVideoQualities::copyWithDl(const QString &mirrorLabel) const
{
    EpisodeVideoQualities out;
    for (auto quality : EpisodeVideoQualityX::all) {
        if (const auto &l = link(quality))
            out.link(quality) = moveLinkToMirror(*l, mirrorLabel);
    }
    return out;
}

// Only port, path and query are carried over; user info and fragment are left behind. An explicit
// port survives the change to https, and a link without one yields -1, which setPort takes as no
// port.
QString moveLinkToMirror(const QString &link, const QString &mirrorLabel)
{
    const QUrl source(link);
    QUrl out;
    out.setScheme(QStringLiteral("https"));
    out.setHost(AppConstant::mirrorHost(mirrorLabel));
    out.setPort(source.port());
    // The path is read encoded and set in tolerant mode, so existing escapes stay as they are. The
    // default decoded mode would turn "%20" into "%2520".
    out.setPath(source.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    if (source.hasQuery())
        out.setQuery(source.query(QUrl::FullyEncoded), QUrl::TolerantMode);
    return out.toString(QUrl::FullyEncoded);
}

} // namespace zuvo
