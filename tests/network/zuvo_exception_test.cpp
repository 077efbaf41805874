/*
 * Checks how failures become the English and Persian texts that users read. A transport failure is
 * turned into a ZuvoException from its kind, its HTTP status and the members of its JSON body, and
 * toZuvoException does the same for whatever was thrown. ApiErrorLocalization then picks one text
 * for a locale, by error code first and by the exception's own texts otherwise. The last test
 * covers DataState, which carries either a result or such an exception. The tests are tables or
 * short sequences that share no changing state, so their order does not matter.
 */
#include "core/network/api_error_localization.h"
#include "core/network/transport_error.h"
#include "core/network/zuvo_exception.h"
#include "core/resource/data_state.h"

#include <gtest/gtest.h>

using namespace zuvo;

namespace {

const QString kTimeoutFa = QStringLiteral("اتصال با سرور با زمان‌سنجی مواجه شد");
const QString kUnknownFa = QStringLiteral("خطای ناشناخته‌ای رخ داد");
const QString kAppUnknownFa = QStringLiteral("یک خطای ناشناخته در برنامه رخ داد");

// Builds the failure of a request that did get an answer. An empty body leaves both the content
// type and the decoded value unset, which is how the status tests reach the texts that depend on
// the status alone. A body given here is parsed at once, so it has to be valid JSON.
TransportError failureWith(int status, const QByteArray &jsonBody, QByteArray reason = "")
{
    HttpResponse response;
    response.statusCode = status;
    response.reasonPhrase = reason;
    if (!jsonBody.isEmpty()) {
        response.headers.set("Content-Type", "application/json");
        response.decoded.value = std::make_shared<const Json>(json::parse(jsonBody));
    }
    return TransportError(TransportErrorKind::badResponse, RequestOptions {}, response);
}

} // namespace

// One row of the table of failures without an answer, where the kind alone decides the outcome.
struct KindCase
{
    TransportErrorKind kind;
    QString en;
    QString fa;
    // Left empty when the exception must carry no code. Of these kinds, only a cancelled request
    // gets one.
    std::optional<QString> code;
};

TEST(ZuvoExceptionTest, TransportKindsMapToFixedTexts)
{
    // The three timeouts share one pair of texts, and a bad certificate reads the same as an
    // unknown failure. A change that gives one of them its own wording has to change its row here.
    const QList<KindCase> cases = {
        { TransportErrorKind::connectionTimeout, "Connection timed out", kTimeoutFa, {} },
        { TransportErrorKind::sendTimeout, "Connection timed out", kTimeoutFa, {} },
        { TransportErrorKind::receiveTimeout, "Connection timed out", kTimeoutFa, {} },
        { TransportErrorKind::cancel, "Request was cancelled", QStringLiteral("درخواست لغو شد"),
          QStringLiteral("request_cancelled") },
        { TransportErrorKind::connectionError, "Connection failed",
          QStringLiteral("اتصال به سرور برقرار نشد"), {} },
        { TransportErrorKind::badCertificate, "Unknown error occurred", kUnknownFa, {} },
        { TransportErrorKind::unknown, "Unknown error occurred", kUnknownFa, {} },
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(transportErrorKindName(c.kind).toStdString());
        // The message "socket said no" is passed in for every kind and must not appear in either
        // text: on this path the fixed wording wins over the low-level message. The
        // toZuvoException test below shows the opposite for the same kind of failure.
        const ZuvoException e = ZuvoException::fromTransportErrorType(
                TransportError(c.kind, RequestOptions {}, std::nullopt, "socket said no"));
        EXPECT_EQ(e.error, c.en);
        EXPECT_EQ(e.errorFa, c.fa);
        EXPECT_EQ(e.errorCode, c.code);
        EXPECT_FALSE(e.resendAvailableIn);
    }
    EXPECT_TRUE(ZuvoException::fromTransportErrorType(
                        TransportError(TransportErrorKind::cancel, RequestOptions {}))
                        .isCancelled());
}

// The joiner is invisible in most editors and easily lost when a text is retyped or normalised.
// Without this test, a comparison elsewhere would fail with two strings that look the same.
TEST(ZuvoExceptionTest, PersianTextsKeepTheirZeroWidthNonJoiners)
{
    // "زمان‌سنجی", "ناشناخته‌ای": the joiner-breaking U+200C stays inside the word.
    EXPECT_TRUE(kTimeoutFa.contains(QChar(0x200C)));
    EXPECT_TRUE(kUnknownFa.contains(QChar(0x200C)));
}

struct StatusCase
{
    int status;
    QString en;
    QString fa;
};

// With no body to read, the status picks both texts. 500, 502 and 503 are grouped as server
// errors, but 504 is not: like 418 it falls to the general text, which carries the number, as in
// "Request failed (504)".
TEST(ZuvoExceptionTest, StatusWithoutBodyUsesStatusTables)
{
    const QList<StatusCase> cases = {
        { 400, "Bad request", QStringLiteral("درخواست نامعتبر است") },
        { 401, "Invalid username or password", QStringLiteral("نام کاربری یا رمز عبور نادرست است") },
        { 403, "Forbidden", QStringLiteral("دسترسی ممنوع است") },
        { 404, "Not found", QStringLiteral("موردی یافت نشد") },
        { 500, "Server error", QStringLiteral("خطای داخلی سرور") },
        { 502, "Server error", QStringLiteral("خطای داخلی سرور") },
        { 503, "Server error", QStringLiteral("خطای داخلی سرور") },
        { 418, "Request failed (418)", QStringLiteral("خطا در درخواست (418)") },
        { 504, "Request failed (504)", QStringLiteral("خطا در درخواست (504)") },
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.status);
        const ZuvoException e = ZuvoException::fromTransportErrorType(failureWith(c.status, {}));
        EXPECT_EQ(e.error, c.en);
        EXPECT_EQ(e.errorFa, c.fa);
        EXPECT_FALSE(e.errorCode);
    }
}

// One answer with a JSON body and everything expected from it. The optional fields are empty where
// the exception must not hold a value, which differs from holding zero.
struct BodyCase
{
    // Printed through SCOPED_TRACE, so a failed check names its row.
    const char *name;
    int status;
    QByteArray body;
    QString en;
    QString fa;
    std::optional<QString> code;
    // The wait as a whole number; numeric text and fractions in the body are converted to it.
    std::optional<qint64> resendIn;
    std::optional<qint64> resendUntil;
};

// Each row isolates one rule for reading a body, so that a broken rule shows up under its own
// name. Both languages are checked in each row, since they are resolved separately: a body with
// only an English message still takes its Persian text from the code, the keywords or the status.
TEST(ZuvoExceptionTest, ErrorBodiesFieldByField)
{
    // Null and empty differ: a null message lets error_message be used, while an empty one ends
    // the search and leaves the status text. Delays accept numbers and numeric text, so "30" gives
    // 30 and 12.9 is cut to 12, but "soon" gives no value and no error. In message_fa the script
    // counts: "wrong code" is replaced because the code invalid_code has a Persian text, while
    // "latin only" stays because nothing better is found. A code of 42 is not text and is dropped,
    // leaving the 404 texts.
    const QList<BodyCase> cases = {
        { "message and Persian message", 400,
          R"({"message":"Bad phone.","message_fa":"شماره نادرست است","code":"invalid_phone"})",
          "Bad phone.", QStringLiteral("شماره نادرست است"), QStringLiteral("invalid_phone"), {}, {} },
        { "leading dots and blanks are cleaned", 400, R"({"message":" .. Wrong thing "})",
          "Wrong thing", QStringLiteral("درخواست نامعتبر است"), {}, {}, {} },
        { "empty message hides error member", 400, R"({"message":"","error":"Other text"})",
          "Bad request", QStringLiteral("درخواست نامعتبر است"), {}, {}, {} },
        { "null message falls through to error_message", 400,
          R"({"message":null,"error_message":"From error_message"})", "From error_message",
          QStringLiteral("درخواست نامعتبر است"), {}, {}, {} },
        { "detail with Invalid credential", 400, R"({"detail":"Invalid credentials given"})",
          "Invalid credentials given", QStringLiteral("نام کاربری یا رمز عبور نادرست است"), {}, {},
          {} },
        { "code only: resend cooldown with int delays", 429,
          R"({"code":"resend_cooldown","resend_available_in":30,"resend_available_until":1700000000})",
          "Please wait before requesting a new code.",
          QStringLiteral("لطفاً قبل از درخواست کد جدید صبر کنید"), QStringLiteral("resend_cooldown"),
          30, 1700000000 },
        { "delays as numeric text and as a fraction", 429,
          R"({"code":"resend_cooldown","resend_available_in":"30","resend_available_until":12.9})",
          "Please wait before requesting a new code.",
          QStringLiteral("لطفاً قبل از درخواست کد جدید صبر کنید"), QStringLiteral("resend_cooldown"),
          30, 12 },
        { "delay text that is no number", 429,
          R"({"code":"resend_cooldown","resend_available_in":"soon"})",
          "Please wait before requesting a new code.",
          QStringLiteral("لطفاً قبل از درخواست کد جدید صبر کنید"), QStringLiteral("resend_cooldown"),
          {}, {} },
        { "too many attempts", 400, R"({"code":"too_many_attempts"})",
          "Too many wrong attempts. Start over and request a new code.",
          QStringLiteral("تعداد تلاش‌های ناموفق بیش از حد مجاز است. از ابتدا دوباره تلاش کنید"),
          QStringLiteral("too_many_attempts"), {}, {} },
        { "invalid platform", 400, R"({"code":"invalid_platform"})", "Invalid platform.",
          QStringLiteral("پلتفرم ارسال‌شده نامعتبر است"), QStringLiteral("invalid_platform"), {}, {} },
        { "English keyword: authentication", 401, R"({"code":"authentication_failed"})",
          "Invalid username or password", QStringLiteral("نام کاربری یا رمز عبور نادرست است"),
          QStringLiteral("authentication_failed"), {}, {} },
        { "password too similar (Persian consults the English text)", 400,
          R"({"code":"invalid_password","message":"The password is too similar to the username"})",
          "The password is too similar to the username",
          QStringLiteral("رمز عبور بیش از حد شبیه نام کاربری است."),
          QStringLiteral("invalid_password"), {}, {} },
        { "mostly Latin Persian message is replaced by a keyword", 400,
          R"({"code":"invalid_code","message_fa":"wrong code"})", "Incorrect verification code.",
          QStringLiteral("کد تأیید نادرست است"), QStringLiteral("invalid_code"), {}, {} },
        { "mostly Latin Persian message kept when nothing matches", 418,
          R"({"message_fa":"latin only"})", "Request failed (418)", "latin only", {}, {}, {} },
        { "non-text code is ignored", 404, R"({"code":42})", "Not found",
          QStringLiteral("موردی یافت نشد"), {}, {}, {} },
        { "non-object body", 500, R"(["a","b"])", "Server error",
          QStringLiteral("خطای داخلی سرور"), {}, {}, {} },
        { "detail_fa is the last Persian member", 403, R"({"detail_fa":"دسترسی ندارید"})",
          "Forbidden", QStringLiteral("دسترسی ندارید"), {}, {}, {} },
    };
    for (const BodyCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ZuvoException e = ZuvoException::fromTransportErrorType(failureWith(c.status, c.body));
        EXPECT_EQ(e.error, c.en);
        EXPECT_EQ(e.errorFa, c.fa);
        EXPECT_EQ(e.errorCode, c.code);
        EXPECT_EQ(e.resendAvailableIn, c.resendIn);
        EXPECT_EQ(e.resendAvailableUntil, c.resendUntil);
    }
}

// Walks through the sorts of object that can be caught: an application error, a transport failure
// wrapping one, a transport failure with and without an answer, and a standard exception. Each is
// passed as an exception_ptr, so the conversion has to find out the type itself.
TEST(ZuvoExceptionTest, ToZuvoExceptionUnwrapsEveryKindOfThrownObject)
{
    // An application error: cleaned English, Persian re-resolved.
    const ZuvoException app(". Code expired", "", QStringLiteral("challenge_expired"), 5);
    // The leading dot and blank are stripped from ". Code expired". The empty Persian text is
    // filled in to match the error, and the delay of 5 is carried over unchanged.
    ZuvoException e = ZuvoException::toZuvoException(std::make_exception_ptr(app));
    EXPECT_EQ(e.error, "Code expired");
    EXPECT_EQ(e.errorFa, QStringLiteral("کد منقضی شده است. دوباره درخواست دهید"));
    EXPECT_EQ(e.resendAvailableIn, 5);

    // Nothing matches and no status: the bare request-failed text.
    e = ZuvoException::toZuvoException(std::make_exception_ptr(ZuvoException("Odd", "")));
    // With neither code, keyword nor status to go by, the Persian text has no number in brackets,
    // unlike the 418 row above.
    EXPECT_EQ(e.errorFa, QStringLiteral("خطا در درخواست"));

    // What the error interceptor produces: a transport failure carrying an application error.
    TransportError wrapped(TransportErrorKind::cancel, RequestOptions {});
    wrapped.error = ZuvoException::logout();
    e = ZuvoException::toZuvoException(std::make_exception_ptr(wrapped));
    // The carried application error wins over the wrapper and comes out equal to the original.
    EXPECT_EQ(e, ZuvoException::logout());
    // The wrapper's kind is cancel, yet the result must not count as cancelled, or a logout could
    // be mistaken for a request the user called off.
    EXPECT_FALSE(e.isCancelled());

    // A transport failure with an answer goes through the status rules.
    e = ZuvoException::toZuvoException(
            std::make_exception_ptr(failureWith(401, R"({"detail":"No active account"})")));
    // The English text comes from the body's detail member, while the Persian one is the text for
    // status 401.
    EXPECT_EQ(e.error, "No active account");
    EXPECT_EQ(e.errorFa, QStringLiteral("نام کاربری یا رمز عبور نادرست است"));

    // Without an answer: its message, or "Request failed".
    e = ZuvoException::toZuvoException(std::make_exception_ptr(TransportError(
            TransportErrorKind::connectionError, RequestOptions {}, std::nullopt, " Refused")));
    // Here the transport message is used, with its leading blank trimmed, instead of the fixed
    // "Connection failed" that fromTransportErrorType gives for this kind.
    EXPECT_EQ(e.error, "Refused");
    EXPECT_EQ(e.errorFa, kAppUnknownFa);
    e = ZuvoException::toZuvoException(std::make_exception_ptr(
            TransportError(TransportErrorKind::unknown, RequestOptions {})));
    EXPECT_EQ(e.error, "Request failed");

    // Anything else: its text form.
    e = ZuvoException::toZuvoException(std::make_exception_ptr(std::runtime_error("type error")));
    EXPECT_EQ(e.error, "type error");
    EXPECT_EQ(e.errorFa, kAppUnknownFa);
    EXPECT_FALSE(e.errorCode);
}

TEST(ZuvoExceptionTest, FixedErrorsAndTextForm)
{
    const ZuvoException logout = ZuvoException::logout();
    EXPECT_EQ(logout.error, "User session expired or invalid. Please log in again.");
    EXPECT_EQ(logout.errorFa,
              QStringLiteral("نشست کاربری منقضی شده یا نامعتبر است. لطفا دوباره وارد شوید."));
    EXPECT_FALSE(logout.errorCode);
    // The code is in upper case, while the bodies above use lower case; the cooldown check must
    // accept it all the same.
    const ZuvoException custom = ZuvoException::custom("A", "ب", QStringLiteral("RESEND_COOLDOWN"));
    EXPECT_TRUE(custom.isResendCooldown());
    EXPECT_FALSE(custom.isCancelled());
    EXPECT_EQ(custom.toString(), QStringLiteral("error: A,errorFa:ب"));
    // what() gives the same text as toString(), encoded as UTF-8, so logs that only know
    // std::exception still show both languages.
    EXPECT_STREQ(custom.what(), "error: A,errorFa:ب");
}

// The language code is matched without regard to case, so "EN" selects English. A language that is
// neither of the two, such as "de", gets Persian. An empty Persian text falls back to the English
// one, so the caller is not handed an empty string.
TEST(ZuvoExceptionTest, GetLocalizations)
{
    const ZuvoException both("English", "فارسی");
    EXPECT_EQ(both.getLocalizations("EN"), "English");
    EXPECT_EQ(both.getLocalizations("fa"), QStringLiteral("فارسی"));
    EXPECT_EQ(both.getLocalizations("de"), QStringLiteral("فارسی"));
    EXPECT_EQ(ZuvoException("English", "").getLocalizations("fa"), "English");
}

// A known code overrides the exception's own texts, which is why "x" and "y" never show up in the
// results. An unknown code, or none, leaves those texts in charge.
TEST(ApiErrorLocalizationTest, CodeTableAndFallbacks)
{
    const ZuvoException taken("x", "y", QStringLiteral("username_taken"));
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(taken, false, "en"),
              "This username is already taken.");
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(taken, true, "fa"),
              QStringLiteral("این نام کاربری قبلاً گرفته شده است."));
    // This text ends with a full stop, while the one ZuvoException gives for the same code does
    // not. The two wordings are separate, so changing one leaves the other as it was.
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(
                      ZuvoException("x", "y", QStringLiteral("too_many_attempts")), true, "fa"),
              QStringLiteral("تعداد تلاش‌های ناموفق بیش از حد مجاز است. از ابتدا دوباره تلاش کنید."));

    // Case matters in the code table.
    const ZuvoException otherCase("English text", "متن", QStringLiteral("Invalid_Code"));
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(otherCase, false, "en"), "English text");
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(otherCase, true, "fa"), QStringLiteral("متن"));
    // No code: the locale's language decides.
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(ZuvoException("E", "ف"), true, "en"), "E");
}

// The code invalid_password covers several causes, so the message decides. One that speaks of
// similarity to the username gets the fixed text, even with a capital in "Username". Another
// message is passed on as it is, and an empty one is replaced by the general password rules.
TEST(ApiErrorLocalizationTest, InvalidPasswordRules)
{
    const ZuvoException similar("Password too similar to the Username", "x",
                                QStringLiteral("invalid_password"));
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(similar, false, "en"),
              "The password is too similar to the username.");
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(similar, true, "fa"),
              QStringLiteral("رمز عبور بیش از حد شبیه نام کاربری است."));
    const ZuvoException other("Too short", "کوتاه است", QStringLiteral("invalid_password"));
    EXPECT_EQ(ApiErrorLocalization::localizedMessage(other, true, "fa"), QStringLiteral("کوتاه است"));
    const ZuvoException empty("", "", QStringLiteral("invalid_password"));
    EXPECT_TRUE(ApiErrorLocalization::localizedMessage(empty, false, "en")
                        .startsWith("Password must be at least 8 characters long"));
    EXPECT_TRUE(ApiErrorLocalization::localizedMessage(empty, true, "fa")
                        .startsWith(QStringLiteral("رمز عبور باید حداقل ۸ کاراکتر باشد")));
}

// Success is built through a factory, failure by converting a FailedDataState. The state is
// asserted before data() or error() is read, so a wrong state ends the test there.
TEST(DataStateTest, HoldsEitherDataOrError)
{
    const auto ok = DataState<int>::success(7);
    ASSERT_TRUE(ok.isSuccess());
    EXPECT_EQ(ok.data(), 7);
    const DataState<int> failed = FailedDataState { ZuvoException::logout() };
    ASSERT_TRUE(failed.isFailed());
    EXPECT_EQ(failed.error(), ZuvoException::logout());
}
