/*
 * Checks how the JSON replies of the sign-in routes turn into records, with no service or event
 * loop involved. Most tests feed a table of small JSON texts to a parser, so a changed reading
 * rule shows up as one failing row with its text. The last two work on a challenge built in code:
 * how long a resend must wait, and what a copy keeps.
 */
#include "features/login/data/model/auth_token_response.h"

#include <gtest/gtest.h>

using namespace zuvo;

namespace {
Json parse(const char *text)
{
    return json::parse(std::string_view(text));
}
} // namespace

TEST(AuthFlowResultTest, StatusDecidesTokensOrChallenge)
{
    // The status alone decides, and its case counts: "OK" in capitals and a missing status are no
    // tokens, even though access and refresh are there. A "registered" reply needs no
    // session_token.
    const std::pair<const char *, bool> cases[] = {
        { R"({"status":"ok","access":"a","refresh":"r","session_token":"s"})", true },
        { R"({"status":"registered","access":"a","refresh":"r"})", true },
        { R"({"status":"OK","access":"a","refresh":"r"})", false },
        { R"({"access":"a","refresh":"r"})", false },
        { R"({"status":"otp_sent","session_token":"s"})", false },
    };
    for (const auto &[text, isTokens] : cases)
        EXPECT_EQ(std::holds_alternative<AuthFlowTokens>(parseFlowResult(parse(text))), isTokens)
            << text;
}

TEST(AuthTokenResponseTest, ReadsTokensAndCompletionFlag)
{
    // Tokens are read leniently: null becomes an empty string and the number 7 becomes "7". The
    // flag is strict: only a JSON true sets it, so the text "true" leaves it false.
    const std::tuple<const char *, const char *, const char *, bool> cases[] = {
        { R"({"access":"a","refresh":"r","requires_profile_completion":true})", "a", "r", true },
        { R"({"access":"a","refresh":"r"})", "a", "r", false },
        { R"({"access":"a","refresh":"r","requires_profile_completion":"true"})", "a", "r", false },
        { R"({"access":null,"refresh":7,"requires_profile_completion":null})", "", "7", false },
    };
    for (const auto &[text, access, refresh, completion] : cases) {
        const AuthTokenResponse r = AuthTokenResponse::fromJson(parse(text));
        EXPECT_EQ(r.access, QString::fromLatin1(access)) << text;
        EXPECT_EQ(r.refresh, QString::fromLatin1(refresh)) << text;
        EXPECT_EQ(r.requiresProfileCompletion, completion) << text;
    }
    const LoginModel record
        = AuthTokenResponse::fromJson(parse(R"({"access":"a","refresh":"r"})")).toLoginModel();
    EXPECT_EQ(record, (LoginModel { std::nullopt, std::nullopt, "a", "r" }));
}

TEST(OtpChallengeResponseTest, IntegerRule)
{
    // Numbers in text are accepted, and fractions are cut toward zero, so 45.9 gives 45 and -3.7
    // gives -3. A boolean is not taken as 1.
    const std::pair<const char *, std::optional<qint64>> cases[] = {
        { R"({"v":45})", 45 },
        { R"({"v":"45"})", 45 },
        { R"({"v":45.9})", 45 },
        { R"({"v":-3.7})", -3 },
        { R"({"v":"soon"})", std::nullopt },
        { R"({"v":null})", std::nullopt },
        { R"({})", std::nullopt },
        { R"({"v":true})", std::nullopt },
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(otp_detail::asInt(json::member(parse(text), "v")), expected) << text;
}

TEST(OtpChallengeResponseTest, ReadsChallengeTolerantly)
{
    const OtpChallengeResponse c = OtpChallengeResponse::fromJson(parse(
        R"({"status":"needs_channel_choice","session_token":12,"resend_available_in":"45",)"
        R"("options":[{"channel":"sms","masked":"+98 912***4567"},"email",{"channel":null},3]})"));
    EXPECT_TRUE(c.needsChannelChoice);
    EXPECT_EQ(c.sessionToken, QString::fromLatin1("12"));
    EXPECT_EQ(c.resendAvailableIn, 45);
    // Two of the four entries survive. The objects stay, even the one whose channel is null, while
    // the bare string and the number are dropped.
    EXPECT_EQ(c.options,
        (QList<OtpChannelOption> { { "sms", "+98 912***4567" }, { QString(), QString() } }));
    EXPECT_FALSE(c.channel.has_value());

    // The flag is enough without a status, but it has to be a real boolean.
    EXPECT_TRUE(OtpChallengeResponse::fromJson(parse(R"({"needs_channel_choice":true})"))
                    .needsChannelChoice);
    EXPECT_FALSE(OtpChallengeResponse::fromJson(parse(R"({"needs_channel_choice":"true"})"))
                     .needsChannelChoice);
    EXPECT_TRUE(OtpChallengeResponse::fromJson(parse(R"({"options":{"channel":"sms"}})"))
                    .options.isEmpty());
}

TEST(OtpChallengeResponseTest, CooldownAtNow1000)
{
    struct Case
    {
        std::optional<qint64> until;
        std::optional<qint64> in;
        std::optional<qint64> cooldown;
        qint64 expected;
    };
    // An until still ahead wins: 1030 - 1000 = 30. Once it has passed, in is used, so 990 with 20
    // gives 20. With neither one given the cooldown applies, or 180 without it; a passed until
    // alone gives 0, not 180. Negative values end at 0.
    const Case cases[] = {
        { 1030, std::nullopt, std::nullopt, 30 },
        { 990, 20, std::nullopt, 20 },
        { 990, std::nullopt, std::nullopt, 0 },
        { 1000, 0, std::nullopt, 0 },
        { std::nullopt, -5, std::nullopt, 0 },
        { std::nullopt, 45, std::nullopt, 45 },
        { std::nullopt, std::nullopt, std::nullopt, 180 },
        { std::nullopt, std::nullopt, 60, 60 },
    };
    for (const Case &c : cases) {
        OtpChallengeResponse challenge;
        challenge.resendAvailableUntil = c.until;
        challenge.resendAvailableIn = c.in;
        challenge.resendCooldownSeconds = c.cooldown;
        EXPECT_EQ(challenge.cooldownSecondsRemaining(1000), c.expected)
            << c.until.value_or(-1) << " " << c.in.value_or(-1);
    }
}

TEST(OtpChallengeResponseTest, CopyWithChangesOnlyTheTimingItIsGiven)
{
    OtpChallengeResponse c;
    c.sessionToken = "s";
    c.resendAvailableIn = 10;
    c.resendAvailableUntil = 500;
    c.options = { { "sms", "x" } };
    // An empty argument means "keep the old value", so 10 stays, and this call cannot be used to
    // clear a timing.
    const OtpChallengeResponse copy = c.copyWith(std::nullopt, 900);
    EXPECT_EQ(copy.resendAvailableIn, 10);
    EXPECT_EQ(copy.resendAvailableUntil, 900);
    EXPECT_EQ(copy.options, c.options);
    EXPECT_EQ(copy.sessionToken, c.sessionToken);
}
