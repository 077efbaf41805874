#include "style/app_fonts.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontDatabase>

namespace zuvo {

int loadAppFonts(const QString &assetsDir)
{
    static QStringList loaded;
    const QDir dir(QDir(assetsDir).filePath(QStringLiteral("fonts")));
    int count = 0;
    for (const QString &name : dir.entryList({ QStringLiteral("*.ttf") }, QDir::Files, QDir::Name)) {
        const QString path = dir.filePath(name);
        if (loaded.contains(path)) {
            ++count;
            continue;
        }
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qDebug() << "font not loaded:" << path;
            continue;
        }
        loaded.append(path);
        ++count;
    }
    // The commercial family is not bundled; Montserrat answers for it.
    QFont::insertSubstitution(QStringLiteral("Gotham"), QStringLiteral("Montserrat"));
    return count;
}

} // namespace zuvo
