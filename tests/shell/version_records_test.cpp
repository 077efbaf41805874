/*
 * Checks the version answer's parsing and the splash state's copying as plain values, with no
 * widgets or event loop. Parsing goes from a JSON string through json::parse to fromJson, where
 * absent flags are tolerated but wrong types and absent required parts throw JsonReadError. The
 * state test chains two copies, a failure and then a retry, to show what is carried over.
 */
#include "features/splash/bloc/splash_bloc.h"
#include "share/app_update/data/model/version_check_model.h"

#include <gtest/gtest.h>

using namespace zuvo;

namespace {

// The two flags differ, as do the two versions, so reading one in place of the other would fail
// the test.
const char *const kValid
    = R"({"force_update": true, "flexible_update": false, "platform": "windows",
  "stable": {"version": "1.1.0", "notes": [{"title": "A", "description": "a"}]},
  "latest": {"version": "1.2.0", "notes": []}})";

TEST(VersionCheckModel, ReadsTheAnswer)
{
    const VersionCheckModel model = VersionCheckModel::fromJson(json::parse(std::string(kValid)));
    EXPECT_TRUE(model.forceUpdate);
    EXPECT_FALSE(model.flexibleUpdate);
    EXPECT_EQ(model.stable.version, QStringLiteral("1.1.0"));
    ASSERT_EQ(model.stable.notes.size(), 1);
    EXPECT_EQ(model.stable.notes.at(0), (ReleaseNote { "A", "a" }));
    EXPECT_EQ(model.latest.version, QStringLiteral("1.2.0"));
    // Round trip: writing the stable version to JSON and reading it back must give an equal value,
    // notes included.
    EXPECT_EQ(VersionInfo::fromJson(model.stable.toJson()), model.stable);
}

TEST(VersionCheckModel, MissingFlagsAreFalseAndBrokenAnswersFail)
{
    // Only the inside of an object; each use adds the braces, and the second puts explicit null
    // flags in front.
    const char *const stableLatest
        = R"("stable": {"version": "1", "notes": []}, "latest": {"version": "2", "notes": []})";
    const VersionCheckModel plain
        = VersionCheckModel::fromJson(json::parse("{" + std::string(stableLatest) + "}"));
    EXPECT_FALSE(plain.forceUpdate);
    EXPECT_FALSE(plain.flexibleUpdate);
    const VersionCheckModel nulls = VersionCheckModel::fromJson(json::parse(
        R"({"force_update": null, "flexible_update": null, )" + std::string(stableLatest) + "}"));
    EXPECT_FALSE(nulls.forceUpdate);

    // Each row breaks one thing: no stable, null latest, a string as flag, a number as platform, a
    // number as version, no notes, a note without description, a note that is not an object, and
    // an array at the top. Platform may be absent, as the answers above show, but not of the wrong
    // type.
    const char *const broken[] = {
        R"({"latest": {"version": "2", "notes": []}})",
        R"({"stable": {"version": "1", "notes": []}, "latest": null})",
        R"({"force_update": "true", "stable": {"version": "1", "notes": []}, "latest": {"version": "2", "notes": []}})",
        R"({"platform": 3, "stable": {"version": "1", "notes": []}, "latest": {"version": "2", "notes": []}})",
        R"({"stable": {"version": 1, "notes": []}, "latest": {"version": "2", "notes": []}})",
        R"({"stable": {"version": "1"}, "latest": {"version": "2", "notes": []}})",
        R"({"stable": {"version": "1", "notes": [{"title": "t"}]}, "latest": {"version": "2", "notes": []}})",
        R"({"stable": {"version": "1", "notes": ["t"]}, "latest": {"version": "2", "notes": []}})",
        R"([1, 2])",
    };
    for (const char *answer : broken)
        EXPECT_THROW(VersionCheckModel::fromJson(json::parse(std::string(answer))), JsonReadError)
            << answer;
}

TEST(SplashState, CopyKeepsUnnamedFieldsAndClearErrorWins)
{
    SplashStateChanges failure;
    failure.error = ZuvoException(QStringLiteral("e"), QStringLiteral("f"));
    failure.forceVersion = QStringLiteral("1.1.0");
    failure.forceUpdate = true;
    const SplashState failed = SplashState {}.copyWith(false, failure);
    EXPECT_FALSE(failed.loading);
    ASSERT_TRUE(failed.error);
    SplashStateChanges retry;
    // An error is set together with clearError on purpose: the copy must end with no error,
    // neither the new one nor the old.
    retry.error = ZuvoException(QStringLiteral("x"), QStringLiteral("y"));
    retry.clearError = true;
    const SplashState retried = failed.copyWith(true, retry);
    EXPECT_TRUE(retried.loading);
    EXPECT_FALSE(retried.error);
    // The retry names neither field, so both come from the failed state.
    EXPECT_EQ(retried.forceVersion, QStringLiteral("1.1.0"));
    EXPECT_TRUE(retried.forceUpdate);
}

} // namespace
