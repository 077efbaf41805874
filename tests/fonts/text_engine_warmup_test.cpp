// A font engine is made with a fontconfig match; this executable counts the matches Qt asks for,
// so a text drawn with a warmed font shows as one that asked for none.
#include "core/extension/extensions.h"
#include "core/widgets/text_engine_warmup.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "style/app_fonts.h"
#include "style/theme_controller.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

std::atomic<int> fontMatches { 0 };

} // namespace

// Stands in for fontconfig's own, which it calls: Qt's font database links to it by name.
extern "C" void *FcFontMatch(void *config, void *pattern, void *result)
{
    using Match = void *(*)(void *, void *, void *);
    static const auto real = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    ++fontMatches;
    return real(config, pattern, result);
}

namespace {

using WarmupStyle = ZuvoTextStyle (AppTextStyle::*)() const;

// Waits until the warm-up `root` holds has ended.
bool warmupEnded(QWidget &root, int childrenBefore)
{
    return QTest::qWaitFor(
        [&] { return root.findChildren<QObject *>(Qt::FindDirectChildrenOnly).size() == childrenBefore; },
        10000);
}

} // namespace

class TextEngineWarmup : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override { loadAppFonts(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR)); }
};

TEST_P(TextEngineWarmup, TheKitsTextAndButtonsDrawWithWarmedEnginesAtEitherWidth)
{
    const QString language = QString::fromLatin1(GetParam());
    QWidget root;
    root.resize(1280, 800);
    auto *layout = new QVBoxLayout(&root);
    ThemeController::install(&root)->set(true, language);
    const int children = root.findChildren<QObject *>(Qt::FindDirectChildrenOnly).size();

    warmTextEngines(&root);
    // Nothing is made in the caller's turn of the loop.
    EXPECT_GT(root.findChildren<QObject *>(Qt::FindDirectChildrenOnly).size(), children);
    ASSERT_TRUE(warmupEnded(root, children));

    const QString text = language == QLatin1String("fa")
        ? QString::fromUtf8("\u067e\u062e\u0634 \u06f1\u06f2 Play")
        : QStringLiteral("Play 12");
    for (const WarmupStyle style : { &AppTextStyle::displayTitle, &AppTextStyle::title,
             &AppTextStyle::body, &AppTextStyle::bodyStrong, &AppTextStyle::label,
             &AppTextStyle::caption }) {
        layout->addWidget(new ZuvoText(
            text, [style](const StyledCVontext &c) { return (c.textStyle().*style)(); },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }));
    }
    for (const ZuvoContainedSize size : { ZuvoContainedSize::large, ZuvoContainedSize::medium,
             ZuvoContainedSize::small, ZuvoContainedSize::verySmall }) {
        ZuvoContainedButtonConfig config;
        config.text = text;
        config.size = size;
        layout->addWidget(new ZuvoContainedButton(config));
    }
    const int before = fontMatches;
    root.show();
    (void)root.grab();
    EXPECT_EQ(fontMatches, before) << "desktop width";

    // The small styles, as the window narrows.
    root.resize(420, 800);
    QApplication::processEvents();
    (void)root.grab();
    EXPECT_EQ(fontMatches, before) << "mobile width";

    // A size nothing warmed asks for its engine: the count sees it.
    auto *odd = new ZuvoText(
        text, [](const StyledCVontext &) { return ZuvoTextStyle { 37, 700, {} }; },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); });
    layout->addWidget(odd);
    odd->show();
    (void)root.grab();
    EXPECT_GT(fontMatches, before);
}

INSTANTIATE_TEST_SUITE_P(Languages, TextEngineWarmup, ::testing::Values("en", "fa"));

TEST(TextEngineWarmupLifetime, EndsWithItsRoot)
{
    loadAppFonts(QStringLiteral(ZUVO_SOURCE_ASSETS_DIR));
    auto *root = new QWidget;
    ThemeController::install(root)->set(false, QStringLiteral("en"));
    warmTextEngines(root);
    QCoreApplication::processEvents();
    // Gone between two of its turns: the next turn must not reach it.
    delete root;
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents();
    SUCCEED();
}
