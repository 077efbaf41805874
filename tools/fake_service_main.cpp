// The fake service with sample data, for local runs: zuvo-fake-service --port N
#include "support/fake_service/auth_routes.h"
#include "support/fake_service/birthday_accounts.h"
#include "support/fake_service/clip_routes.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/payment_routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// Reads the options, sets up the service from them and only then starts listening, so the first
// request already meets the chosen behaviour. Exits with 2 for an unusable option value and with 1
// when the port cannot be opened.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the service over HTTP/1.1"));
    parser.addHelpOption();
    // The last argument is the default, so value() yields a number to parse even when the option
    // is left out.
    const QCommandLineOption portOption(QStringLiteral("port"),
        QStringLiteral("Port on 127.0.0.1 (0: any free port)."), QStringLiteral("N"),
        QStringLiteral("8787"));
    parser.addOption(portOption);
    const QCommandLineOption clipOption(QStringLiteral("media-clip"),
        QStringLiteral("A video file every mirror file under /media/ answers with."),
        QStringLiteral("FILE"));
    parser.addOption(clipOption);
    const QCommandLineOption missingOption(QStringLiteral("missing-mirror"),
        QStringLiteral("A mirror (host label, e.g. m2) whose media files answer 404; repeatable."),
        QStringLiteral("LABEL"));
    parser.addOption(missingOption);
    const QCommandLineOption errorOption(QStringLiteral("server-error"),
        QStringLiteral("Paths under PREFIX answer 500 (/api/ for the whole API); repeatable."),
        QStringLiteral("PREFIX"));
    parser.addOption(errorOption);
    const QCommandLineOption delayOption(QStringLiteral("delay"),
        QStringLiteral("Answers to paths under PREFIX come MS milliseconds late; repeatable."),
        QStringLiteral("PREFIX=MS"));
    parser.addOption(delayOption);
    const QCommandLineOption silentOption(QStringLiteral("never-answer"),
        QStringLiteral("Requests to paths under PREFIX are never answered; repeatable."),
        QStringLiteral("PREFIX"));
    parser.addOption(silentOption);
    const QCommandLineOption edgeOption(QStringLiteral("edge-cases"),
        QStringLiteral("Serve the samples a client must cope with: a plan without a title, "
                       "episodes without links, unknown status keys, FAQ entries without ids, "
                       "countdowns on titles that no longer air, ..."));
    parser.addOption(edgeOption);
    // Prints the help or reports an unknown option and ends the program by itself, so the code
    // below sees only options declared above.
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    QTextStream err(stderr);
    // toUInt rejects text and negative numbers, but 70000 would parse, so the range is checked
    // here, before the cast to quint16 further down could cut it short.
    if (!ok || port > 65535) {
        err << "Invalid port: " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    // Used only along with a media clip, when the clip is registered.
    const QStringList missing = parser.values(missingOption);
    zuvo::fake::FakeService service;
    service.setEdgeCases(parser.isSet(edgeOption));
    zuvo::fake::registerAllRoutes(service);
    for (const QString &prefix : parser.values(errorOption))
        service.answerServerError(prefix);
    for (const QString &prefix : parser.values(silentOption))
        service.neverAnswer(prefix);
    for (const QString &value : parser.values(delayOption)) {
        // Splits at the last '=', so a prefix may contain one itself: "/a=b=250" delays "/a=b" by
        // 250 ms. A value with no '=' or with nothing before it is refused.
        const qsizetype eq = value.lastIndexOf(QLatin1Char('='));
        // Without a usable '=' no conversion runs and ok still holds the port's result, which is
        // why the check below tests eq as well.
        const int delayMs = eq > 0 ? value.mid(eq + 1).toInt(&ok) : 0;
        if (eq <= 0 || !ok || delayMs < 0) {
            err << "Invalid delay (PREFIX=MS): " << value << Qt::endl;
            return 2;
        }
        service.delayAnswers(value.left(eq), delayMs);
    }
    // The clip is registered only if the option was given; a false result then stops the start.
    if (parser.isSet(clipOption)
        && !zuvo::fake::registerMediaClip(
            service, parser.value(clipOption), QSet<QString>(missing.cbegin(), missing.cend()))) {
        err << "Cannot read the media clip " << parser.value(clipOption) << Qt::endl;
        return 2;
    }
    if (!service.start(static_cast<quint16>(port))) {
        err << "Cannot listen on 127.0.0.1:" << port << Qt::endl;
        return 1;
    }
    // Printed after the start, because with port 0 the system picks the port only when listening
    // begins. Qt::endl flushes, so a script reading the pipe gets each line at once.
    QTextStream out(stdout);
    out << "Fake service on " << service.origin().toString()
        << (service.edgeCases() ? " (edge cases)" : "") << Qt::endl;
    for (const QString &line : zuvo::fake::AuthFakeState::describeDemo())
        out << line << Qt::endl;
    for (const QString &line : zuvo::fake::describeBirthdayDemoAccounts())
        out << line << Qt::endl;
    for (const QString &line : zuvo::fake::describePaymentDemo())
        out << line << Qt::endl;
    return app.exec();
}
