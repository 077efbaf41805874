/*
 * Reads and saves the download preferences, each in its own settings box. Reads go through the
 * shared readers, and text for a sort order or download method is then turned back into an enum
 * value by comparing it with the result of name(). Writes use the same name(), so that what is
 * saved can be recognised later. The store is passed on as given, and a null one makes writes go
 * to the shared instance.
 */
#include "share/download_manager/download_settings.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"

#include <QDebug>

namespace zuvo {

namespace {

// The box itself is named after the setting, and its single value lies under key 0.
void write(BoxStore *store, const char *name, const QVariant &value)
{
    BoxStore &s = store ? *store : BoxStore::instance();
    s.box(QString::fromLatin1(name)).put(BoxKey(0u), value);
}

// A mode missing from this table would still be saved under its name but read back as addedOrder.
constexpr DownloadListSortMode kSortModes[] = { DownloadListSortMode::addedOrder,
    DownloadListSortMode::seasonEpisodeAsc, DownloadListSortMode::seasonEpisodeDesc,
    DownloadListSortMode::latestAdded, DownloadListSortMode::status, DownloadListSortMode::byName };

// The readers already fell back to the list's default for a name it does not allow.
DownloadListSortMode sortByName(const QString &text)
{
    for (DownloadListSortMode mode : kSortModes)
        if (DownloadSettings::name(mode) == text)
            return mode;
    return DownloadListSortMode::addedOrder;
}

} // namespace

int DownloadSettings::maxActive() const
{
    return SettingsReaders::downloadMaxActive(m_store);
}

int DownloadSettings::connections() const
{
    return SettingsReaders::downloadMaxConnections(m_store);
}

QCoro::Task<qint64> DownloadSettings::allocateNotificationId()
{
    // There is no suspension between reading and storing, so two calls on the same thread cannot
    // receive the same id. The successor is stored before the id is returned; if that write
    // throws, no id is handed out.
    const qint64 id = SettingsReaders::downloadNotificationId(m_store);
    write(m_store, HiveBoxNames::downloadNotificationIdKey,
        SettingsReaders::nextDownloadNotificationId(id));
    co_return id;
}

DownloadListSortMode DownloadSettings::animeListSort() const
{
    return sortByName(SettingsReaders::downloadAnimeListSort(m_store));
}

DownloadListSortMode DownloadSettings::episodeListSort() const
{
    return sortByName(SettingsReaders::downloadEpisodeListSort(m_store));
}

QCoro::Task<void> DownloadSettings::setAnimeListSort(DownloadListSortMode mode)
{
    write(m_store, HiveBoxNames::downloadAnimeListSortKey, name(mode));
    co_return;
}

QCoro::Task<void> DownloadSettings::setEpisodeListSort(DownloadListSortMode mode)
{
    write(m_store, HiveBoxNames::downloadEpisodeListSortKey, name(mode));
    co_return;
}

QString DownloadSettings::name(DownloadListSortMode mode)
{
    // These texts are the stored format: changing one makes values saved earlier unrecognisable,
    // and they fall back to the default.
    switch (mode) {
    case DownloadListSortMode::seasonEpisodeAsc:
        return QStringLiteral("seasonEpisodeAsc");
    case DownloadListSortMode::seasonEpisodeDesc:
        return QStringLiteral("seasonEpisodeDesc");
    case DownloadListSortMode::latestAdded:
        return QStringLiteral("latestAdded");
    case DownloadListSortMode::status:
        return QStringLiteral("status");
    case DownloadListSortMode::byName:
        return QStringLiteral("byName");
    // Leaves the switch for the shared return below, which also covers a value outside the enum.
    case DownloadListSortMode::addedOrder:
        break;
    }
    return QStringLiteral("addedOrder");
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
    // askEveryTime needs no comparison because it is the answer for all other text.
    for (auto mode : { DownloadMethodMode::internal, DownloadMethodMode::external })
        if (stored == name(mode))
            return mode;
    return DownloadMethodMode::askEveryTime;
}

void DownloadMethodSettings::setMode(DownloadMethodMode mode)
{
    // A failed save is logged and goes no further, so the caller cannot tell that the choice was
    // not kept.
    try {
        write(m_store, HiveBoxNames::downloadMethodModeKey, name(mode));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Save download method mode failed: ")
                + QString::fromUtf8(error.what());
    }
}

} // namespace zuvo
