#include "style/app_fonts.h"

#include "core/widgets/after_first_paint.h"
#include "core/widgets/text_engine_warmup.h"

#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QtConcurrent/QtConcurrentRun>

namespace zuvo {

namespace {

// The commercial family is not bundled; Montserrat answers for it.
constexpr QLatin1StringView kMissingFamily("Gotham");
constexpr QLatin1StringView kStandIn("Montserrat");

// Registers the bundled files whose names `wanted` accepts; the count includes those already in.
template <typename Wanted> int loadFonts(const QString &assetsDir, Wanted wanted)
{
    static QStringList loaded;
    const QDir dir(QDir(assetsDir).filePath(QStringLiteral("fonts")));
    int count = 0;
    // The suffix is checked here: a name filter is a wildcard pattern, compiled by the regular
    // expression library, which nothing else before the first frame needs.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
        if (!name.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) || !wanted(name))
            continue;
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
    return count;
}

// Also where a font names the missing family rather than drawnFamily().
void substituteMissingFamily()
{
    QFont::insertSubstitution(kMissingFamily, kStandIn);
}

bool firstScreenFace(const QString &fileName)
{
    return fileName.endsWith(QLatin1String("-Regular.ttf"))
        || fileName == QLatin1String("Montserrat-Bold.ttf");
}

} // namespace

QString drawnFamily(const QString &family)
{
    return family == kMissingFamily ? QString(kStandIn) : family;
}

QStringList themedFamilies(const QString &family)
{
    // Made by tools/art/make_bidi_marks_font.py.
    return { drawnFamily(family), QStringLiteral("Zuvo Bidi Marks") };
}

int loadAppFonts(const QString &assetsDir)
{
    substituteMissingFamily();
    return loadFonts(assetsDir, [](const QString &) { return true; });
}

QFuture<int> startLoadingFirstScreenFonts(const QString &assetsDir)
{
    // The substitution table has no lock of its own: it is written here, on the caller's thread.
    substituteMissingFamily();
    return QtConcurrent::run([assetsDir] { return loadFonts(assetsDir, firstScreenFace); });
}

void loadAppFontsAfterFirstPaint(QWidget *root, const QString &assetsDir)
{
    // After the frame is out: registering fonts invalidates the font caches it used.
    runAfterFirstPaint(root, [root, assetsDir] {
        loadAppFonts(assetsDir);
        warmTextEngines(root);
    });
}

} // namespace zuvo
