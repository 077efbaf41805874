#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace zuvo::fake {

class FakeService;

// The version check as the service answers it, from a fixture the test sets.
struct VersionFakeState
{
    enum class Fixture {
        noUpdate, // the default, also for local runs
        flexible, // latest 1.2.0: one note without description, one long enough to shorten
        forced, // stable and latest set, both flags on
        serverError, // 500 with an error body
        listBody, // a JSON list instead of an object
        latestNull,
        forceUpdateText, // "force_update" as a text
        stall, // never answers
    };

    Fixture fixture = Fixture::noUpdate;
    // Overrides the latest version of the flexible fixture.
    QString flexibleVersion = QStringLiteral("1.2.0");

    struct Check
    {
        QString language;
        QByteArray body;
        QByteArray authorization;
    };
    // Every check received, oldest first.
    QList<Check> received;
};

// POST /api/v1/version?lang=...
std::shared_ptr<VersionFakeState> registerVersionRoutes(FakeService &service);

} // namespace zuvo::fake
