#include "core/behavior/app_scroll_behavior.h"
#include "core/extension/url_actions.h"
#include "core/widgets/frosted_glass.h"
#include "core/widgets/hyper_text.h"
#include "core/widgets/marquee_loop_text.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_image_filters.h"
#include "core/widgets/zuvo_shimmer.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_switch.h"
#include "core/widgets/zuvo_text_field.h"
#include "core/widgets/zuvo_user_avatar.h"
#include "engine/channels.h"
#include "fixture.h"
#include "support/wait.h"
#include "support/window_drag.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

TEST(TextField, PhoneModeFiltersTypingAndPasting)
{
    test::ThemedRoot root;
    TextEditingController controller;
    ZuvoTextFieldConfig c;
    c.controller = &controller;
    c.isPhone = true;
    auto *field = new ZuvoTextField(c);
    root.pushPage(field);
    QLineEdit *line = field->lineEdit();
    line->setFocus();
    QTest::keyClicks(line, QStringLiteral("09ab12"));
    EXPECT_EQ(line->text(), QStringLiteral("0912"));
    QTest::keyClicks(line, QStringLiteral("1234567"));
    EXPECT_EQ(line->text(), QStringLiteral("09121234567"));
    QTest::keyClicks(line, QStringLiteral("8"));
    EXPECT_EQ(line->text(), QStringLiteral("09121234567"));
    EXPECT_EQ(controller.text(), QStringLiteral("09121234567"));

    line->clear();
    QApplication::clipboard()->setText(QStringLiteral("0912-123 45 6789"));
    line->paste();
    EXPECT_EQ(line->text(), QStringLiteral("09121234567"));
}

TEST(TextField, FormatterChains)
{
    const auto digits = ZuvoInputFormatters::digitsOnly();
    const auto limit = ZuvoInputFormatters::lengthLimit(3);
    struct Case
    {
        QString old, next, expected;
    };
    for (const Case &c :
        { Case { "", "a1b2", "12" }, Case { "12", "123", "123" }, Case { "123", "1234", "123" },
            Case { "", "98765", "987" }, Case { "1", "1-2 3", "123" } })
        EXPECT_EQ(ZuvoInputFormatters::apply({ digits, limit }, c.old, c.next), c.expected)
            << c.next.toStdString();
}

TEST(TextField, PasswordStartsHiddenIgnoresMaxLinesAndEyeToggles)
{
    test::ThemedRoot root;
    ZuvoTextFieldConfig c;
    c.isPassword = true;
    c.maxLines = 4;
    auto *field = new ZuvoTextField(c);
    root.pushPage(field);
    ASSERT_NE(field->lineEdit(), nullptr); // one line
    EXPECT_TRUE(field->isObscured());
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(field->visibilityToggle(), Qt::LeftButton);
    EXPECT_FALSE(field->isObscured());
    EXPECT_EQ(field->lineEdit()->echoMode(), QLineEdit::Normal);

    ZuvoTextFieldConfig plain;
    plain.maxLines = std::nullopt;
    auto *grows = new ZuvoTextField(plain);
    root.pushPage(grows);
    EXPECT_EQ(grows->lineEdit(), nullptr);
    EXPECT_NE(grows->textEdit(), nullptr);
}

TEST(TextField, ForcedErrorShowsAtOnceAndFailsValidation)
{
    test::ThemedRoot root;
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    ZuvoTextFieldConfig c;
    c.errorText = QStringLiteral("Taken");
    c.validator = [](const QString &) { return std::optional<QString>(); };
    auto *forced = new ZuvoTextField(c);
    ZuvoTextFieldConfig ok;
    ok.validator = [](const QString &t) {
        return t.isEmpty() ? std::optional<QString>(QStringLiteral("Required")) : std::nullopt;
    };
    auto *validated = new ZuvoTextField(ok);
    layout->addWidget(forced);
    layout->addWidget(validated);
    root.pushPage(form);
    EXPECT_EQ(forced->shownError(), QStringLiteral("Taken"));
    EXPECT_EQ(validated->shownError(), QString());
    EXPECT_FALSE(ZuvoTextField::validateAll(form));
    EXPECT_EQ(validated->shownError(), QStringLiteral("Required"));
    // With a validator the field checks itself as the user types.
    validated->lineEdit()->setFocus();
    QTest::keyClicks(validated->lineEdit(), QStringLiteral("a"));
    EXPECT_EQ(validated->shownError(), QString());
    forced->setErrorText(std::nullopt);
    EXPECT_TRUE(ZuvoTextField::validateAll(form));
}

TEST(TextField, PressOutsideTakesTheFocusAway)
{
    test::ThemedRoot root;
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    auto *field = new ZuvoTextField({});
    auto *other = new QWidget;
    other->setMinimumHeight(80);
    layout->addWidget(field);
    layout->addWidget(other);
    root.pushPage(form);
    root.root->activateWindow();
    field->lineEdit()->setFocus();
    ASSERT_TRUE(field->lineEdit()->hasFocus());
    QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(field->lineEdit()->hasFocus());
}

TEST(Switch, KeepsItsOwnPosition)
{
    test::ThemedRoot root;
    QList<bool> changes;
    auto *sw = new ZuvoSwitch(false, [&changes](bool v) { changes << v; });
    root.pushPage(sw);
    QTest::mouseClick(sw, Qt::LeftButton);
    sw->setFocus();
    QTest::keyClick(sw, Qt::Key_Space);
    QTest::mouseClick(sw, Qt::LeftButton);
    EXPECT_EQ(changes, QList<bool>({ true, false, true }));
    sw->setValue(false);
    EXPECT_TRUE(sw->isOn());
}

TEST(Avatar, BlankUrlLoadsNothingAndRingAddsEight)
{
    int built = 0;
    ZuvoUserAvatar::setImageFactory([&built](const QString &, int, QWidget *parent) {
        ++built;
        return new QWidget(parent);
    });
    ZuvoUserAvatar blank(QStringLiteral("   "), 64, false);
    EXPECT_FALSE(blank.hasPicture());
    EXPECT_EQ(built, 0);
    EXPECT_EQ(blank.sizeHint(), QSize(64, 64));
    ZuvoUserAvatar ringed(QStringLiteral("  https://x.example/a.png "), 64, true);
    EXPECT_EQ(ringed.pictureUrl(), QStringLiteral("https://x.example/a.png"));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(ringed.sizeHint(), QSize(72, 72));
    ZuvoUserAvatar::setImageFactory(nullptr);
}

TEST(HyperText, LettersSettleAtTheirTicks)
{
    test::ThemedRoot root;
    auto *hyper = new HyperText(QStringLiteral("Zuvo"), std::chrono::seconds(1), { 24, 700, {} });
    root.pushPage(hyper);
    ASSERT_TRUE(hyper->isRunning());
    hyper->startRun(); // restart so that the test drives every tick
    const QString word = QStringLiteral("Zuvo");
    auto real = [&](int i) { return hyper->displayText().at(i) == QString(word.at(i)); };
    int settled[4] = { 0, 0, 0, 0 };
    int stoppedAt = 0;
    for (int tick = 1; tick <= 60 && !stoppedAt; ++tick) {
        hyper->tick();
        if (!hyper->isRunning()) {
            stoppedAt = tick;
            break;
        }
        for (int i = 0; i < 4; ++i)
            if (!settled[i] && real(i) && (i == 0 || tick > 1))
                settled[i] = tick;
    }
    EXPECT_EQ(settled[0], 1);
    EXPECT_EQ(stoppedAt, 41);
    EXPECT_EQ(hyper->displayText().join(QString()), word);
    // Letter 3 is real from tick 31 on (random letters may match earlier, so check the last ones).
    hyper->startRun();
    for (int tick = 1; tick <= 30; ++tick)
        hyper->tick();
    hyper->tick();
    EXPECT_TRUE(real(3));

    auto *spaced = new HyperText(QStringLiteral("a b"), std::chrono::seconds(1), { 24, 700, {} });
    root.pushPage(spaced);
    spaced->tick();
    EXPECT_EQ(spaced->displayText().at(1), QStringLiteral(" "));
}

TEST(MarqueeLoopText, FitsOrScrollsWithTilesAndCycle)
{
    EXPECT_EQ(MarqueeLoopText::cycleMs(620), 44286);
    EXPECT_EQ(MarqueeLoopText::cycleMs(10), 18000);
    EXPECT_EQ(MarqueeLoopText::cycleMs(1e6), 60000);
    QFont font;
    font.setPixelSize(14);
    const auto fits = MarqueeLoopText::measure(QStringLiteral("short"), font, 300, 2, 20);
    EXPECT_FALSE(fits.scrolls);
    EXPECT_EQ(fits.lines, 2);
    const QString longText = QString(400, QLatin1Char('x'));
    const auto scrolls = MarqueeLoopText::measure(longText, font, 300, 2, 20);
    EXPECT_TRUE(scrolls.scrolls);
    EXPECT_EQ(scrolls.lines, 1);
    EXPECT_EQ(scrolls.tileWidth, std::ceil(QFontMetricsF(font).horizontalAdvance(longText)) + 20);
    EXPECT_EQ(scrolls.tileCount, std::clamp(int(std::ceil(300 / scrolls.tileWidth)) + 3, 3, 10));
    const auto wide = MarqueeLoopText::measure(QString(30, QLatin1Char('x')), font, 5000, 0, 20);
    EXPECT_LE(wide.tileCount, 10);

    test::ThemedRoot root;
    auto *text = new MarqueeLoopText(longText, { 14, 500, {} }, 2, 20);
    text->setFixedWidth(300);
    root.pushPage(text);
    EXPECT_TRUE(text->isScrolling());
    EXPECT_EQ(text->cycleDuration(), MarqueeLoopText::cycleMs(text->metrics().tileWidth));
    EXPECT_DOUBLE_EQ(text->shiftFor(0.5), -0.5 * text->metrics().tileWidth);
}

TEST(Shimmer, PulsesBetweenItsOpacities)
{
    EXPECT_DOUBLE_EQ(ZuvoShimmer::opacityFor(0), 0.35);
    EXPECT_DOUBLE_EQ(ZuvoShimmer::opacityFor(1), 0.80);
    test::ThemedRoot root;
    auto *box = new ZuvoShimmerBox(std::nullopt, 40, 8);
    root.pushPage(box);
    EXPECT_TRUE(box->isAnimating());
    EXPECT_GT(box->width(), 500); // no width: the parent's
    QTest::qWait(600);
    EXPECT_GT(box->opacity(), 0.4);
    EXPECT_LT(box->opacity(), 0.8);
}

TEST(ImageFilters, BlurIsCachedByRoundedSigmaAndFadesAtEdges)
{
    const auto a = ZuvoImageFilters::blur(10.004);
    EXPECT_EQ(ZuvoImageFilters::blur(10.001), a);
    EXPECT_NE(ZuvoImageFilters::blur(10.02), a);
    QImage solid(40, 40, QImage::Format_ARGB32_Premultiplied);
    solid.fill(Qt::red);
    const QImage out = ZuvoImageFilters::blur(4)->apply(solid);
    EXPECT_EQ(out.size(), solid.size());
    EXPECT_GT(qAlpha(out.pixel(20, 20)), 250);
    EXPECT_LT(qAlpha(out.pixel(0, 0)), 128); // transparent outside, not a smeared border
}

TEST(FrostedGlass, BlursOnlyWhenWhatLiesBehindChanges)
{
    test::ThemedRoot root;
    auto *stage = new QWidget;
    stage->setMinimumHeight(200);
    auto *behind = new QLabel(QStringLiteral("behind"), stage);
    behind->setGeometry(0, 0, 300, 100);
    ZuvoContainedButtonConfig c;
    c.text = QStringLiteral("glass");
    c.isGlass = true;
    c.width = 200;
    auto *glass = new ZuvoContainedButton(c, stage);
    glass->move(10, 20);
    root.pushPage(stage);
    glass->repaint();
    const int first = glass->backdropBlurCount();
    EXPECT_GE(first, 1);
    glass->repaint();
    EXPECT_EQ(glass->backdropBlurCount(), first);
    behind->setText(QStringLiteral("something else entirely"));
    glass->repaint();
    EXPECT_EQ(glass->backdropBlurCount(), first + 1);
}

TEST(UrlActions, LaunchesThroughTheChannelAndCopies)
{
    QStringList launched;
    bool answer = true;
    Messenger::instance().setMethodHandler(UrlActions::channel,
        [&launched, &answer](QString method, QVariant args) -> QCoro::Task<QVariant> {
            launched << method + QLatin1Char(' ') + args.toString();
            co_return QVariant(answer);
        });
    test::wait(UrlActions::openBrowser(QStringLiteral("https://zuvo.example/terms")));
    EXPECT_EQ(launched, QStringList({ "launch https://zuvo.example/terms" }));
    QStringList logs;
    static QStringList *sink;
    sink = &logs;
    auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &m) { *sink << m; });
    answer = false;
    test::wait(UrlActions::openBrowser(QStringLiteral("https://zuvo.example/x")));
    qInstallMessageHandler(previous);
    EXPECT_TRUE(logs.contains(QStringLiteral("error open https://zuvo.example/x")));
    EXPECT_THROW(
        test::wait(UrlActions::openBrowser(QStringLiteral("not a url"))), std::invalid_argument);
    Messenger::instance().setMethodHandler(UrlActions::channel, nullptr);

    test::ThemedRoot root(true, QStringLiteral("en"));
    ZuvoSnackBarHost *host = ZuvoSnackBarHost::install(root.root.get());
    test::wait(UrlActions::copy(QStringLiteral("https://zuvo.example/a/1"), root.first));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("https://zuvo.example/a/1"));
    ASSERT_NE(host->current(), nullptr);
    EXPECT_EQ(host->current()->message(), QStringLiteral("Copy link"));
    EXPECT_EQ(host->currentDuration(), std::chrono::seconds(3));
}

// A web address the system did not open is named over the context, in its language, left to
// right; anything else is only said to be no web address, for the standard time.
TEST(UrlActions, AnAddressNotOpenedIsNamedInTheContextsLanguage)
{
    const QString address = QStringLiteral("https://t.me/zuvo_support");
    const QString named = QChar(0x2066) + address + QChar(0x2069);
    const QString notWebEn = QStringLiteral("The link was not opened: it is not a web address.");
    const QString notWebFa = QString::fromUtf8("لینک باز نشد: این لینک آدرس وب نیست.");
    struct Case
    {
        const char *label;
        QString url;
        bool launcherThere;
        const char *language;
        QString message;
        std::chrono::seconds duration;
    };
    const Case cases[] = {
        { "refused", address, true, "en",
            QStringLiteral("The link could not be opened. You can open it yourself: ") + named,
            std::chrono::seconds(10) },
        { "refused", address, true, "fa",
            QString::fromUtf8("لینک باز نشد. می\u200Cتوانید خودتان آن را باز کنید: ") + named,
            std::chrono::seconds(10) },
        { "no launcher", address, false, "en",
            QStringLiteral("The link could not be opened. You can open it yourself: ") + named,
            std::chrono::seconds(10) },
        { "a local file", QStringLiteral("file:///etc/passwd"), true, "en", notWebEn,
            std::chrono::seconds(3) },
        { "a local file", QStringLiteral("file:///etc/passwd"), true, "fa", notWebFa,
            std::chrono::seconds(3) },
        { "an app's scheme", QStringLiteral("zuvo://open"), false, "fa", notWebFa,
            std::chrono::seconds(3) },
        { "a web address without a host", QStringLiteral("https:///x"), true, "en", notWebEn,
            std::chrono::seconds(3) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.label) + " " + c.language);
        if (c.launcherThere)
            Messenger::instance().setMethodHandler(UrlActions::channel,
                [](QString, QVariant) -> QCoro::Task<QVariant> { co_return QVariant(false); });
        else
            Messenger::instance().setMethodHandler(UrlActions::channel, nullptr);
        test::ThemedRoot root(true, QString::fromLatin1(c.language));
        ZuvoSnackBarHost *host = ZuvoSnackBarHost::install(root.root.get());
        try {
            test::wait(UrlActions::openBrowser(c.url, root.first));
        } catch (const std::invalid_argument &) {
            // Not a valid address at all: the task fails after its notice.
        }
        QApplication::processEvents();
        ASSERT_NE(host->current(), nullptr);
        EXPECT_EQ(host->current()->message(), c.message);
        // An address stays long enough to read and type it elsewhere.
        EXPECT_EQ(host->currentDuration(), c.duration);
    }
    Messenger::instance().setMethodHandler(UrlActions::channel, nullptr);
}

// The notice's address reads as the user would type it, hides nothing and stays short.
TEST(UrlActions, TheNoticeNamesTheAddressReadably)
{
    const QString start = QStringLiteral("https://zuvo.example/");
    const QString end = QStringLiteral("/the-last-forty-characters-of-the-path.pdf").right(40);
    const QString smile = QString::fromUtf8("\U0001F600");
    const QChar ellipsis(0x2026);
    struct Case
    {
        const char *label;
        QString url;
        QString shown;
    };
    const Case cases[] = {
        { "short, trimmed", QStringLiteral(" https://t.me/zuvo_support "),
            QStringLiteral("https://t.me/zuvo_support") },
        { "encoded Persian", start + QStringLiteral("%D8%B3%D9%84%D8%A7%D9%85?q=1"),
            start + QString::fromUtf8("سلام?q=1") },
        { "password left out", QStringLiteral("https://user:secret@zuvo.example/a"),
            QStringLiteral("https://user@zuvo.example/a") },
        { "local file", QStringLiteral("file:///etc/passwd"),
            QStringLiteral("file:///etc/passwd") },
        { "direction override", start + QStringLiteral("a%E2%80%AEb%0Ac"),
            start + QStringLiteral("a%E2%80%AEb%0Ac") },
        { "not an address", QStringLiteral("not\u202Ea url"), QStringLiteral("not%E2%80%AEa url") },
        { "120 characters whole", start + QString(99, QLatin1Char('a')),
            start + QString(99, QLatin1Char('a')) },
        { "longer: the middle goes", start + QString(150, QLatin1Char('a')) + end,
            start + QString(58, QLatin1Char('a')) + ellipsis + end },
        // The cut would fall inside the emoji: it goes whole.
        { "no half character",
            start + QString(57, QLatin1Char('a')) + smile + QString(150, QLatin1Char('b')) + end,
            start + QString(57, QLatin1Char('a')) + ellipsis + end },
    };
    for (const Case &c : cases)
        EXPECT_EQ(UrlActions::addressForNotice(c.url), c.shown) << c.label;
}

TEST(AppScrollBehavior, ScrollAreasDragWithTheMouseButTextBoxesDoNot)
{
    AppScrollBehavior::install();
    QScrollArea area;
    area.ensurePolished();
    EXPECT_TRUE(QScroller::hasScroller(area.viewport()));
    QPlainTextEdit text;
    text.ensurePolished();
    EXPECT_FALSE(QScroller::hasScroller(text.viewport()));
}

TEST(AppScrollBehavior, ScrollBarsAreThinWithoutArrowsAndFollowTheTheme)
{
    AppScrollBehavior::install();
    test::ThemedRoot themed(false);
    auto *area = new QScrollArea;
    auto *content = new QWidget;
    content->setFixedSize(100, 3000);
    area->setWidget(content);
    area->setFixedSize(300, 300);
    themed.pushPage(area);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }, 30000));
    EXPECT_EQ(bar->width(), 10);

    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.pageStep = bar->pageStep();
    option.sliderPosition = bar->maximum();
    auto part = [&](QStyle::SubControl control) {
        return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, control, bar);
    };
    EXPECT_TRUE(part(QStyle::SC_ScrollBarSubLine).isEmpty());
    EXPECT_TRUE(part(QStyle::SC_ScrollBarAddLine).isEmpty());
    // At the end the thumb reaches the bar's very end: no arrow takes room.
    const QRect thumb = part(QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(thumb.bottom(), bar->rect().bottom());
    EXPECT_GT(thumb.height(), 0);

    bar->setValue(bar->maximum());
    auto thumbColour = [&] { return bar->grab().toImage().pixelColor(thumb.center()); };
    const QColor light = thumbColour();
    ThemeController::of(themed.root.get())->set(true, QStringLiteral("en"));
    QCoreApplication::processEvents();
    EXPECT_NE(thumbColour(), light);
}

// A drag through the shown window, as a person drags: the content follows the pointer, whichever
// way the area lays out.
struct DragScrollCase
{
    Qt::Orientation orientation;
    const char *language;
    int pointerStep;
};

class AppScrollDrag : public testing::TestWithParam<DragScrollCase>
{
};

TEST_P(AppScrollDrag, TheContentMovesWithThePointer)
{
    const DragScrollCase c = GetParam();
    const bool horizontal = c.orientation == Qt::Horizontal;
    AppScrollBehavior::install();
    test::ThemedRoot themed(true, QString::fromLatin1(c.language));
    auto *area = new QScrollArea;
    auto *content = new QWidget;
    content->setFixedSize(horizontal ? 3000 : 100, horizontal ? 100 : 3000);
    area->setWidget(content);
    area->setFixedSize(400, 300);
    themed.pushPage(area);
    QScrollBar *bar = horizontal ? area->horizontalScrollBar() : area->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([area, bar] { return area->isVisible() && bar->maximum() > 0; }, 30000));
    bar->setValue(bar->maximum() / 2);
    QApplication::processEvents();

    QWindow *window = themed.root->windowHandle();
    ASSERT_NE(window, nullptr);
    QWidget *viewport = area->viewport();
    auto contentAt = [&] {
        const QPoint at = content->mapTo(themed.root.get(), QPoint(0, 0));
        return horizontal ? at.x() : at.y();
    };
    const int before = contentAt();
    const QPoint start = viewport->mapTo(themed.root.get(), viewport->rect().center());
    const QPoint step = horizontal ? QPoint(c.pointerStep, 0) : QPoint(0, c.pointerStep);
    constexpr int steps = 15;
    test::WindowDrag drag(window, start);
    drag.moveBy(step, steps);
    const int pointerMoved = c.pointerStep * steps;
    // The scroller moves the content on its next frame.
    static_cast<void>(QTest::qWaitFor(
        [&] { return std::abs(contentAt() - before) >= std::abs(pointerMoved) / 2; }, 5000));
    const int moved = contentAt() - before;
    drag.release();

    // The drag starts after a few pixels, then the content keeps under the pointer.
    EXPECT_GT(moved * pointerMoved, 0) << "moved " << moved << " for a pointer move of " << pointerMoved;
    EXPECT_GE(std::abs(moved), std::abs(pointerMoved) / 2);
    EXPECT_LE(std::abs(moved), std::abs(pointerMoved));
    QScroller::scroller(viewport)->stop();
}

INSTANTIATE_TEST_SUITE_P(BothDirections, AppScrollDrag,
    testing::Values(DragScrollCase{Qt::Horizontal, "en", 10},
        DragScrollCase{Qt::Horizontal, "en", -10}, DragScrollCase{Qt::Horizontal, "fa", 10},
        DragScrollCase{Qt::Horizontal, "fa", -10}, DragScrollCase{Qt::Vertical, "en", 10},
        DragScrollCase{Qt::Vertical, "fa", -10}),
    [](const testing::TestParamInfo<DragScrollCase> &info) {
        const DragScrollCase &c = info.param;
        return std::string(c.orientation == Qt::Horizontal ? "Horizontal" : "Vertical") + "_"
            + c.language + (c.pointerStep > 0 ? "_Forward" : "_Back");
    });

} // namespace
} // namespace zuvo
