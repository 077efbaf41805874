/*
 * Answers one GET route with a list of questions and answers per language, and lets a test steer
 * and inspect it while it runs. Registration fills a state object with Persian and English
 * entries, then shares it between the route's handler and the caller, so an edit to the answers
 * shows in the next response. The edge-case switch is read once, during registration, so it has to
 * be set on the service beforehand.
 */
#include "support/fake_service/faq_routes.h"

#include <QJsonObject>

namespace zuvo::fake {

// Any non-empty wrapper becomes the key unchecked: "data" with two entries gives an object whose
// single key "data" holds both.
QJsonValue FaqFakeState::wrapped(const QJsonArray &entries, const QString &wrapper)
{
    if (wrapper.isEmpty())
        return entries;
    return QJsonObject { { wrapper, entries } };
}

std::shared_ptr<FaqFakeState> registerFaqRoutes(FakeService &service)
{
    auto state = std::make_shared<FaqFakeState>();
    // Picks the function itself, so both languages come from the same kind of sample.
    const auto entries = service.edgeCases() ? sampleFaqs : demoFaqs;
    state->answers.insert(QStringLiteral("fa"), entries(QStringLiteral("fa")));
    state->answers.insert(QStringLiteral("en"), entries(QStringLiteral("en")));
    // The handler's copy of the shared pointer keeps the state alive as long as the route, even if
    // the caller drops the returned one.
    service.route("GET", QStringLiteral("/api/v1/faqs"), [state](const FakeRequest &request) {
        const QString language = request.query.queryItemValue(QStringLiteral("lang"));
        // Logged before the failure check, so calls answered with 500 are recorded too. A call
        // without "lang" adds an empty string, which keeps one item per call.
        state->requestedLanguages << language;
        if (!request.header("Authorization").isEmpty())
            state->sawAuthorization = true;
        if (state->failing)
            return FakeResponse::error(
                500, "Internal Server Error", QJsonObject { { "error", "FAQ is unavailable" } });
        // The lookup does not add a missing language to the hash: "de" gets an empty array until a
        // test inserts an answer for it.
        return FakeResponse::json(state->answers.value(language, QJsonArray {}));
    });
    return state;
}

QJsonArray demoFaqs(const QString &languageCode)
{
    // Only the exact code "fa" selects Persian; "fa-IR" or an empty code gets the English texts.
    const bool fa = languageCode == QLatin1String("fa");
    struct DemoFaq
    {
        // The table fills these by position, so their order must match its rows: the English pair,
        // then the Persian pair.
        const char *question, *answer, *questionFa, *answerFa;
    };
    static const DemoFaq entries[] = {
        { "How do I buy a subscription?",
            "Open your profile and choose Buy a subscription, then pick a plan.",
            "چطور اشتراک بخرم؟",
            "از صفحه پروفایل، گزینه خرید اشتراک را بزنید و پلن را انتخاب کنید." },
        { "I forgot my password", "Use the forgot-password link on the sign-in page.",
            "رمز عبورم را فراموش کرده‌ام",
            "در صفحه ورود، فراموشی رمز عبور را بزنید." },
        { "Subtitles are out of sync",
            "Try another quality, or create a ticket with the episode name.", "زیرنویس همگام نیست",
            "کیفیت دیگری را امتحان کنید یا با نام قسمت تیکت ثبت کنید." },
        { "Playback keeps stopping", "Switch the streaming server in the player settings.",
            "پخش قطع می‌شود",
            "سرور پخش را از تنظیمات پخش‌کننده عوض کنید." },
        { "Downloads on Windows", "Download links open in your browser.", "دانلود روی ویندوز",
            "لینک‌های دانلود در مرورگر باز می‌شوند." },
        { "How do I change my avatar?",
            "In your profile details, tap the avatar: pick one of ours or a picture of your own.",
            "چطور تصویر پروفایل را عوض کنم؟",
            "در جزئیات پروفایل روی تصویر بزنید و یکی از تصویرهای آماده یا عکس خودتان را انتخاب کنید." },
    };
    QJsonArray out;
    int id = 0;
    for (const DemoFaq &entry : entries) {
        // Raised before use, so ids and orders run from 1 to 6 in table order; a row inserted in
        // the middle renumbers those after it.
        ++id;
        out.append(QJsonObject { { "id", id }, { "order", id },
            { "question", QString::fromUtf8(fa ? entry.questionFa : entry.question) },
            { "answer", QString::fromUtf8(fa ? entry.answerFa : entry.answer) },
            { "category", "general" } });
    }
    return out;
}

QJsonArray sampleFaqs(const QString &languageCode)
{
    const bool fa = languageCode == QLatin1String("fa");
    // Passing Undefined as id or order leaves that key out of the object altogether, which is not
    // the same as sending null.
    const auto entry = [](const QJsonValue &id, const QJsonValue &order, const QString &question,
                           const QString &answer) {
        QJsonObject object { { "question", question }, { "answer", answer },
            { "category", "general" } };
        if (!id.isUndefined())
            object.insert("id", id);
        if (!order.isUndefined())
            object.insert("order", order);
        return object;
    };
    // Here every entry has an id and only the second lacks an order. By numeric value the ordered
    // ids run 3, 1, 5, 4, 6 (orders 1, 2, 2.5, "3", 4), so a reader that ignores the string or
    // truncates the fraction sorts them differently.
    if (fa)
        return QJsonArray {
            entry(1, 2, QString::fromUtf8("چطور اشتراک بخرم؟"),
                QString::fromUtf8("از صفحه پروفایل، گزینه خرید اشتراک را بزنید.")),
            entry(2, QJsonValue::Undefined, QString::fromUtf8("زیرنویس همگام نیست"),
                QString::fromUtf8("کیفیت دیگری را امتحان کنید یا تیکت ثبت کنید.")),
            entry(3, 1, QString::fromUtf8("رمز عبورم را فراموش کرده‌ام"),
                QString::fromUtf8("در صفحه ورود، فراموشی رمز عبور را بزنید.")),
            entry(4, "3", QString::fromUtf8("دانلود روی ویندوز"),
                QString::fromUtf8("لینک‌های دانلود در مرورگر باز می‌شوند.")),
            entry(5, 2.5, QString::fromUtf8("پخش قطع می‌شود"),
                QString::fromUtf8("سرور پخش را از تنظیمات پخش‌کننده عوض کنید.")),
            entry(6, 4, QString::fromUtf8("پرسش بدون پاسخ"), QString()),
        };
    // The same orders as in Persian, but the second and fourth entries have no id, so ids cannot
    // serve as unique keys. The last entry keeps its "answer" key with an empty text.
    return QJsonArray {
        entry(1, 2, QStringLiteral("How do I buy a subscription?"),
            QStringLiteral("Open your profile and choose Buy a subscription.")),
        entry(QJsonValue::Undefined, QJsonValue::Undefined,
            QStringLiteral("Subtitles are out of sync"),
            QStringLiteral("Try another quality, or create a ticket with the episode name.")),
        entry(3, 1, QStringLiteral("I forgot my password"),
            QStringLiteral("Use the forgot-password link on the sign-in page.")),
        entry(QJsonValue::Undefined, "3", QStringLiteral("Downloads on Windows"),
            QStringLiteral("Download links open in your browser.")),
        entry(5, 2.5, QStringLiteral("Playback keeps stopping"),
            QStringLiteral("Switch the streaming server in the player settings.")),
        entry(6, 4, QStringLiteral("A question without an answer"), QString()),
    };
}

} // namespace zuvo::fake
