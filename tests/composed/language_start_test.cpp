// Start-up in the language stored before it: the splash while the service's version check waits,
// its error and countdown once the check times out or fails, and the offline library it then
// opens show only that language.
#include "composed/language_check.h"
#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/widgets/zuvo_text.h"
#include "features/splash/splash_screen.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

class LanguageStart : public LanguageCheck, public ::testing::WithParamInterface<const char *>
{
protected:
    void SetUp() override
    {
        // The client's folders are set once it is made; the box is written and closed before
        // the start opens it.
        {
            BoxStore store(qEnvironmentVariable("ZUVO_APP_SUPPORT_DIR"));
            const QString name = QString::fromLatin1(HiveBoxNames::languageKey);
            Box &box = store.openBox(name, QMetaType::fromType<QString>());
            box.put(BoxKey(0u), QString::fromLatin1(GetParam()));
        }
        // English, which start-up reads before anything, waits out the check's time-out; Persian,
        // the default, sees the check fail at once: the splash shows its error either way.
        if (QString::fromLatin1(GetParam()) == u"en")
            client.service().neverAnswer(QStringLiteral("/api/v1/version"));
        else
            client.service().answerServerError(QStringLiteral("/api/v1/version"));
        observeAnswers();
        ASSERT_TRUE(client.start());
    }
};

TEST_P(LanguageStart, TheSplashAndTheOfflineLibraryAfterAFailedCheckShowOnlyTheStoredLanguage)
{
    ASSERT_EQ(language(), QString::fromLatin1(GetParam()));
    ASSERT_EQ(client.routeName(), QStringLiteral("/"));
    auto *splash = languageShown<SplashScreen>(client);
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(waitUntil([&] { return splash->progressIndicator() != nullptr; }));
    expectNoForeignTexts(QStringLiteral("the splash, checking"));

    // The client gives up on a silent check after its receive time-out of a minute.
    ASSERT_TRUE(waitUntil([&] { return splash->errorMessage() != nullptr; }, 120000));
    expectNoForeignTexts(QStringLiteral("the splash, the check failed"));

    ASSERT_TRUE(languageArrivedAt(client, QStringLiteral("downloadLocalAnime")));
    expectNoForeignTexts(QStringLiteral("the offline library the splash opened"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageStart, ::testing::Values("en", "fa"));

} // namespace
} // namespace zuvo::test
