#include "share/download_manager/download_settings.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"

#include <QDebug>

namespace zuvo {

namespace {

void put(BoxStore *store, const char *name, const QVariant &value)
{
    try {
        BoxStore &s = store ? *store : BoxStore::instance();
        s.box(QString::fromLatin1(name)).put(BoxKey(0u), value);
    } catch (const std::exception &error) {
        qDebug().noquote() << "Saving the setting" << name << "failed:" << error.what();
    }
}

template <typename Enum, size_t N>
Enum byName(const QString &text, const Enum (&all)[N], Enum fallback)
{
    for (Enum value : all)
        if (DownloadSettings::name(value) == text)
            return value;
    return fallback;
}

constexpr DownloadAnimeListSort kAnimeSorts[]
    = { DownloadAnimeListSort::addedOrder, DownloadAnimeListSort::latestAdded,
          DownloadAnimeListSort::byName, DownloadAnimeListSort::status };
constexpr DownloadEpisodeListSort kEpisodeSorts[] = { DownloadEpisodeListSort::addedOrder,
    DownloadEpisodeListSort::seasonEpisodeAsc, DownloadEpisodeListSort::seasonEpisodeDesc,
    DownloadEpisodeListSort::latestAdded, DownloadEpisodeListSort::status };

} // namespace

int DownloadSettings::maxActive() const
{
    return SettingsReaders::downloadMaxActive(m_store);
}

int DownloadSettings::connections() const
{
    return SettingsReaders::downloadMaxConnections(m_store);
}

qint64 DownloadSettings::allocateNotificationId()
{
    const qint64 id = SettingsReaders::downloadNotificationId(m_store);
    put(m_store, HiveBoxNames::downloadNotificationIdKey,
        SettingsReaders::nextDownloadNotificationId(id));
    return id;
}

DownloadAnimeListSort DownloadSettings::animeListSort() const
{
    return byName(SettingsReaders::downloadAnimeListSort(m_store), kAnimeSorts,
        DownloadAnimeListSort::addedOrder);
}

DownloadEpisodeListSort DownloadSettings::episodeListSort() const
{
    return byName(SettingsReaders::downloadEpisodeListSort(m_store), kEpisodeSorts,
        DownloadEpisodeListSort::seasonEpisodeAsc);
}

void DownloadSettings::setAnimeListSort(DownloadAnimeListSort sort)
{
    put(m_store, HiveBoxNames::downloadAnimeListSortKey, name(sort));
}

void DownloadSettings::setEpisodeListSort(DownloadEpisodeListSort sort)
{
    put(m_store, HiveBoxNames::downloadEpisodeListSortKey, name(sort));
}

QString DownloadSettings::name(DownloadAnimeListSort sort)
{
    switch (sort) {
    case DownloadAnimeListSort::latestAdded:
        return QStringLiteral("latestAdded");
    case DownloadAnimeListSort::byName:
        return QStringLiteral("byName");
    case DownloadAnimeListSort::status:
        return QStringLiteral("status");
    case DownloadAnimeListSort::addedOrder:
        break;
    }
    return QStringLiteral("addedOrder");
}

QString DownloadSettings::name(DownloadEpisodeListSort sort)
{
    switch (sort) {
    case DownloadEpisodeListSort::addedOrder:
        return QStringLiteral("addedOrder");
    case DownloadEpisodeListSort::seasonEpisodeDesc:
        return QStringLiteral("seasonEpisodeDesc");
    case DownloadEpisodeListSort::latestAdded:
        return QStringLiteral("latestAdded");
    case DownloadEpisodeListSort::status:
        return QStringLiteral("status");
    case DownloadEpisodeListSort::seasonEpisodeAsc:
        break;
    }
    return QStringLiteral("seasonEpisodeAsc");
}

QString DownloadMethodSettings::name(DownloadMethodMode mode)
{
    switch (mode) {
    case DownloadMethodMode::internal:
        return QStringLiteral("internal");
    case DownloadMethodMode::external:
        return QStringLiteral("external");
    case DownloadMethodMode::askEveryTime:
        break;
    }
    return QStringLiteral("askEveryTime");
}

DownloadMethodMode DownloadMethodSettings::mode() const
{
    const QString stored = SettingsReaders::downloadMethodMode(m_store);
    for (auto mode : { DownloadMethodMode::internal, DownloadMethodMode::external })
        if (stored == name(mode))
            return mode;
    return DownloadMethodMode::askEveryTime;
}

void DownloadMethodSettings::setMode(DownloadMethodMode mode)
{
    put(m_store, HiveBoxNames::downloadMethodModeKey, name(mode));
}

} // namespace zuvo
