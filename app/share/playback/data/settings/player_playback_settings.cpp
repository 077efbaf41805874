/*
 * Keeps each setting as one text value in a box of its own, at key 0, and converts between that
 * text and typed values. Reads go through trimmedText, or through SettingsReaders for the
 * downloaded-playback mode, and end in a default when the text is of no use. Writes go through
 * putText, which prints a failure and returns normally, so a setter's caller is not told that
 * nothing was saved. Neither class caches a value.
 */
#include "share/playback/data/settings/player_playback_settings.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"

#include <QDebug>

namespace zuvo {

namespace {

// A null store means the shared instance, looked up on each call and not when the settings object
// is built.
Box &settingsBox(BoxStore *store, const char *name)
{
    BoxStore &s = store ? *store : BoxStore::instance();
    return s.box(QString::fromLatin1(name));
}

// The text under key 0, trimmed; none when absent, empty or not text. Throws on a read failure.
std::optional<QString> trimmedText(BoxStore *store, const char *name)
{
    const QVariant value = settingsBox(store, name).get(BoxKey(0u));
    // QVariant would turn a stored number such as 720 into the text "720"; testing the type first
    // makes it count as absent.
    if (value.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void putText(BoxStore *store, const char *name, const QString &value, const char *failure)
{
    try {
        settingsBox(store, name).put(BoxKey(0u), value);
    } catch (const std::exception &error) {
        qDebug().noquote() << failure << error.what();
    }
}

} // namespace

EpisodeVideoQuality PlayerPlaybackSettings::quality() const
{
    // Two fallbacks meet here: value_or covers text that names no quality, the last return covers
    // absent text and a caught read failure.
    try {
        if (const auto stored = trimmedText(m_store, HiveBoxNames::playerLastQualityKey))
            return EpisodeVideoQualityX::fromPreference(*stored).value_or(
                EpisodeVideoQuality::p480);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Read last player quality failed:" << error.what();
    }
    return EpisodeVideoQuality::p480;
}

void PlayerPlaybackSettings::setQuality(EpisodeVideoQuality quality)
{
    putText(m_store, HiveBoxNames::playerLastQualityKey, EpisodeVideoQualityX::name(quality),
        "Save last player quality failed:");
}

void PlayerPlaybackSettings::setQualityFromLabel(const QString &label)
{
    if (const auto quality = EpisodeVideoQualityX::fromLabel(label))
        setQuality(*quality);
}

std::optional<QString> PlayerPlaybackSettings::serverId() const
{
    try {
        return trimmedText(m_store, HiveBoxNames::playerLastServerKey);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Read last player server failed:" << error.what();
    }
    return std::nullopt;
}

void PlayerPlaybackSettings::setServer(const QString &id)
{
    const QString trimmed = id.trimmed();
    // Blank input leaves the server saved earlier in place instead of erasing it.
    if (trimmed.isEmpty())
        return;
    putText(m_store, HiveBoxNames::playerLastServerKey, trimmed, "Save last player server failed:");
}

QString PlayerPlaybackSettings::resolveServer(
    bool isVip, const QList<PlayerServerModel> &servers) const
{
    return PlayerServerModel::resolveSelectableId(isVip, serverId(), servers);
}

// These texts are what setMode stores and mode() compares with: if one changes, a value saved
// under the old text reads as askEveryTime.
QString DownloadedPlaybackSettings::name(DownloadedPlaybackMode mode)
{
    switch (mode) {
    case DownloadedPlaybackMode::offline:
        return QStringLiteral("offline");
    case DownloadedPlaybackMode::online:
        return QStringLiteral("online");
    case DownloadedPlaybackMode::askEveryTime:
        break;
    }
    return QStringLiteral("askEveryTime");
}

DownloadedPlaybackMode DownloadedPlaybackSettings::mode() const
{
    const QString stored = SettingsReaders::downloadedPlaybackMode(m_store);
    // The match is exact, case included. A new mode has to join this list, or it reads back as
    // askEveryTime.
    for (auto mode : { DownloadedPlaybackMode::offline, DownloadedPlaybackMode::online })
        if (stored == name(mode))
            return mode;
    return DownloadedPlaybackMode::askEveryTime;
}

void DownloadedPlaybackSettings::setMode(DownloadedPlaybackMode mode)
{
    putText(m_store, HiveBoxNames::downloadedPlaybackModeKey, name(mode),
        "Save downloaded playback mode failed:");
}

} // namespace zuvo
