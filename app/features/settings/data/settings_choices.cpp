/*
 * Reads the theme and premium choices through the shared settings readers and writes theme and
 * language to their boxes, turning an exception into a warning so that callers go on.
 */
#include "features/settings/data/settings_choices.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"

#include <QDebug>

namespace zuvo::SettingsChoices {

bool darkMode(BoxStore *store)
{
    return SettingsReaders::themeModeDark(store);
}

void setDarkMode(bool dark, BoxStore *store)
{
    // Getting the box is inside the try as well, so a box that cannot be had is reported like a
    // failed write.
    try {
        HiveBoxes::themeMode(store).put(BoxKey(0u), dark);
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromLatin1("theme not stored: ")
                + QString::fromUtf8(error.what());
    }
}

void setLanguage(const QString &languageCode, BoxStore *store)
{
    try {
        HiveBoxes::language(store).put(BoxKey(0u), languageCode);
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromLatin1("language not stored: ")
                + QString::fromUtf8(error.what());
    }
}

bool premium(BoxStore *store)
{
    return SettingsReaders::premiumStatus(store);
}

void onThemeChanged(BoxStore *store, QObject *context, std::function<void()> slot)
{
    // If getting the box throws, no connection is made, and a box opened later is not followed.
    try {
        QObject::connect(&HiveBoxes::themeMode(store), &Box::changed, context, std::move(slot));
    } catch (const std::exception &) { }
}

} // namespace zuvo::SettingsChoices
