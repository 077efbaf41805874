// The route guard's cost per navigation while signed in: the session answering from the record it
// keeps in memory, against reading and unsealing the credential file on every check (as it once
// did), both measured in this run. Prints the ratio (lower is better).
#include "bench_report.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/db/hive_registrar.h"
#include "core/navigation/route_guard.h"
#include "core/security/credential_store.h"
#include "core/session/auth_manager.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace zuvo;

namespace {

QCoro::Task<bool> readFileEveryTime(CredentialStore *credentials)
{
    co_return readStoredAuth(*credentials).has_value();
}

QCoro::Task<qint64> timeRedirects(const RouteGuard *guard, int n)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        // Signed in: the login page sends the user on, so a wrong answer shows.
        const std::optional<QString> target
            = co_await guard->redirect(QString::fromLatin1("/login"));
        if (!target)
            co_return -1;
    }
    co_return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, atoi(argv[1])) : 2000;

    QTemporaryDir dir;
    qputenv("ZUVO_CONFIG_DIR", dir.filePath(QStringLiteral("config")).toUtf8());
    BoxStore boxes;
    HiveRegistrar::registerAdapters(boxes);
    boxes.init(dir.filePath(QStringLiteral("boxes")));
    for (const char *name : { HiveBoxNames::premiumStatusKey, HiveBoxNames::userInformationKey })
        boxes.openBox(name, HiveBoxes::valueType(QString::fromLatin1(name), boxes));
    auto credentials = std::make_shared<CredentialStore>(
        dir.filePath(QStringLiteral("credentials.dat")), createDataProtection());
    AuthManagerIMPL session(credentials, {}, &boxes);
    QCoro::waitFor(session.saveAuth(
        { std::nullopt, std::nullopt, QStringLiteral("access"), QStringLiteral("refresh") }));

    const auto noGate = [] { return std::optional<bool>(false); };
    const RouteGuard before([&] { return readFileEveryTime(credentials.get()); }, noGate);
    const RouteGuard after([&] { return session.hasLogin(); }, noGate);
    QCoro::waitFor(timeRedirects(&before, 20));
    QCoro::waitFor(timeRedirects(&after, 20));
    // In blocks, the two in turn: microseconds per check, or a failure when one answered
    // signed out.
    constexpr int kRounds = 9;
    const int perRound = std::max(1, n / kRounds);
    const auto perCheck = [perRound](const RouteGuard &guard) {
        const qint64 ns = QCoro::waitFor(timeRedirects(&guard, perRound));
        return ns <= 0 ? -1.0 : ns / 1000.0 / perRound;
    };
    const auto samples = bench::interleaved(
        kRounds, [&] { return perCheck(before); }, [&] { return perCheck(after); });
    if (!samples) {
        std::fprintf(stderr, "a check answered signed out\n");
        return 1;
    }
    std::printf("session_guard: %d redirects per round, credential file read each time %.2f us "
                "each, record kept in memory %.2f us each\n",
        perRound, bench::median(samples->floor), bench::median(samples->figure));
    bench::report("session_guard", *samples, "us/check");
    return 0;
}
