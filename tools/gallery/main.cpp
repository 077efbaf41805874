// zuvo-gallery <output folder> [entry name filter]
#include "gallery.h"
#include "platform_registrant.h"

#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "routers/app_navigator.h"
#include "style/app_fonts.h"
#include "style/theme_controller.h"

#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <QVBoxLayout>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zuvo::registerPlatformServices();
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: zuvo-gallery <output folder> [name filter]\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);
    zuvo::loadAppFonts(zuvo::assetBundleRoot());

    int written = 0;
    for (const auto &entry : zuvo::gallery::entries()) {
        if (!filter.isEmpty() && !entry.name.contains(filter))
            continue;
        for (bool dark : { false, true }) {
            for (const QString &language : { QStringLiteral("en"), QStringLiteral("fa") }) {
                QWidget root;
                root.resize(entry.size);
                auto *layout = new QVBoxLayout(&root);
                layout->setContentsMargins(0, 0, 0, 0);
                auto *navigator = new zuvo::AppNavigator(&root);
                layout->addWidget(navigator);
                zuvo::ThemeController::install(&root)->set(dark, language);
                zuvo::ZuvoSnackBarHost::install(&root);
                auto *base = new QWidget;
                base->setObjectName(QStringLiteral("galleryBase"));
                navigator->push(base);
                QWidget *page = entry.build();
                navigator->push(page);
                root.show();
                QApplication::processEvents();
                if (entry.afterShow) {
                    entry.afterShow(page);
                    QApplication::processEvents();
                }
                const QString file
                    = QStringLiteral("%1/%2_%3_%4.png")
                          .arg(folder, entry.name,
                              dark ? QStringLiteral("dark") : QStringLiteral("light"),
                              language == QLatin1String("fa") ? QStringLiteral("rtl")
                                                              : QStringLiteral("ltr"));
                root.grab().save(file);
                ++written;
            }
        }
    }
    out << written << " pictures in " << folder << "\n";
    return 0;
}
