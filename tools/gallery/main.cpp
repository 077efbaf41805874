// zuvo-gallery <output folder> [entry name filter]
// Renders every sheet at a device-pixel ratio of 1, then runs itself again at 2 (HiDPI screens)
// and writes those pictures with an "@2x" suffix.
#include "gallery.h"
#include "platform_registrant.h"

#include "core/network/network_module.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool hiDpiPass = qEnvironmentVariableIntValue("ZUVO_GALLERY_2X") == 1;
    if (hiDpiPass)
        qputenv("QT_SCALE_FACTOR", "2");
    // The picture cache index of the gallery's own run, not the user's.
    QTemporaryDir support;
    if (qEnvironmentVariableIsEmpty("ZUVO_APP_SUPPORT_DIR"))
        qputenv("ZUVO_APP_SUPPORT_DIR", support.path().toLocal8Bit());
    QApplication app(argc, argv);
    zuvo::registerPlatformServices();
    zuvo::NetworkModuleLoader::instance().install(zuvo_network_module());
    QTextStream out(stdout);
    if (argc < 2) {
        out << "usage: zuvo-gallery <output folder> [name filter]\n";
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(folder);
    const zuvo::gallery::Setting setting;
    const QString suffix = hiDpiPass ? QStringLiteral("@2x") : QString();

    int written = 0;
    for (const auto &entry : zuvo::gallery::entries()) {
        if (!filter.isEmpty() && !entry.name.contains(filter))
            continue;
        for (bool dark : { false, true }) {
            for (const QString &language : { QStringLiteral("en"), QStringLiteral("fa") }) {
                const zuvo::gallery::Stage staged = zuvo::gallery::stage(entry, dark, language);
                const QString file
                    = QStringLiteral("%1/%2_%3_%4%5.png")
                          .arg(folder, entry.name,
                              dark ? QStringLiteral("dark") : QStringLiteral("light"),
                              language == QLatin1String("fa") ? QStringLiteral("rtl")
                                                              : QStringLiteral("ltr"),
                              suffix);
                staged.root->grab().save(file);
                ++written;
            }
        }
    }
    out << written << " pictures in " << folder << "\n";
    out.flush();
    if (hiDpiPass)
        return 0;
    QProcess hiDpi;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZUVO_GALLERY_2X"), QStringLiteral("1"));
    // A folder of its own: this pass still holds its stores' locks while the other one runs.
    QTemporaryDir hiDpiSupport;
    env.insert(QStringLiteral("ZUVO_APP_SUPPORT_DIR"), hiDpiSupport.path());
    hiDpi.setProcessEnvironment(env);
    hiDpi.setProcessChannelMode(QProcess::ForwardedChannels);
    hiDpi.start(QCoreApplication::applicationFilePath(), app.arguments().mid(1));
    hiDpi.waitForFinished(-1);
    return hiDpi.exitCode();
}
