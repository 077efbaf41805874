#include "style/app_fonts.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QTimer>
#include <QWidget>

namespace zuvo {

namespace {

// Registers the bundled files whose names `wanted` accepts; the count includes those already in.
template <typename Wanted> int loadFonts(const QString &assetsDir, Wanted wanted)
{
    static QStringList loaded;
    const QDir dir(QDir(assetsDir).filePath(QStringLiteral("fonts")));
    int count = 0;
    for (const QString &name :
        dir.entryList({ QStringLiteral("*.ttf") }, QDir::Files, QDir::Name)) {
        if (!wanted(name))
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
    // The commercial family is not bundled; Montserrat answers for it.
    QFont::insertSubstitution(QStringLiteral("Gotham"), QStringLiteral("Montserrat"));
    return count;
}

bool firstScreenFace(const QString &fileName)
{
    return fileName.endsWith(QLatin1String("-Regular.ttf"))
        || fileName == QLatin1String("Montserrat-Bold.ttf");
}

// Waits for the first paint of the root or anything in it while on screen (an off-screen grab
// does not count). Watches the whole application: a root covered by opaque children gets none.
class AfterFirstPaint : public QObject
{
public:
    AfterFirstPaint(QWidget *root, QString assetsDir)
        : QObject(root)
        , m_root(root)
        , m_assetsDir(std::move(assetsDir))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && !m_done) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isVisible() && (widget == m_root || m_root->isAncestorOf(widget))) {
                m_done = true;
                qApp->removeEventFilter(this);
                // After the frame is out: registering fonts invalidates the font caches it used.
                QTimer::singleShot(0, this, [this] {
                    loadAppFonts(m_assetsDir);
                    deleteLater();
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_root;
    QString m_assetsDir;
    bool m_done = false;
};

} // namespace

int loadAppFonts(const QString &assetsDir)
{
    return loadFonts(assetsDir, [](const QString &) { return true; });
}

int loadFirstScreenFonts(const QString &assetsDir)
{
    return loadFonts(assetsDir, firstScreenFace);
}

void loadAppFontsAfterFirstPaint(QWidget *root, const QString &assetsDir)
{
    new AfterFirstPaint(root, assetsDir);
}

} // namespace zuvo
