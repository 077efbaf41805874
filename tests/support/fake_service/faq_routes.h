#pragma once
#include "support/fake_service/fake_service.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <memory>

namespace zuvo::fake {

// The help centre's questions per language; tests change them while the service runs.
struct FaqFakeState
{
    // The answer body per language code; a language not listed answers an empty array.
    QHash<QString, QJsonValue> answers;
    // When set, every call answers 500 with an error body.
    bool failing = false;
    // The "lang" of every call, in order.
    QStringList requestedLanguages;
    // Whether any call carried an Authorization header.
    bool sawAuthorization = false;

    // The sample entries wrapped as asked: "" (bare array), "results", "data" or "faqs".
    static QJsonValue wrapped(const QJsonArray &entries, const QString &wrapper);
};

// GET /api/v1/faqs?lang=<code>: demoFaqs, or sampleFaqs with the service's edge cases.
std::shared_ptr<FaqFakeState> registerFaqRoutes(FakeService &service);

// Answered questions with ids, in order.
QJsonArray demoFaqs(const QString &languageCode);
// Orders 2, none, 1, "3" and 2.5, an entry with an empty answer and entries without ids.
QJsonArray sampleFaqs(const QString &languageCode);

} // namespace zuvo::fake
