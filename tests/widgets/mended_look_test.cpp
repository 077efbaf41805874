// Pixel and measure checks of what the gallery showed wrong: short labels cut, texts of the other
// direction with their ellipsis or full stop on the wrong side, right-to-left forms, covers
// without a picture and the letters' cross-fade.
#include "core/widgets/hyper_text.h"
#include "core/widgets/item_anime.h"
#include "core/widgets/rtl.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_feedback_states.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_text.h"
#include "core/widgets/zuvo_text_field.h"
#include "fixture.h"
#include "style/app_colors.h"
#include "style/app_gradient_colors.h"
#include "style/control_styles.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

// Wide letters, so that sixty of them overflow a title in a 600-pixel root and force an ellipsis.
const QString kLatin = QString(60, QLatin1Char('W'));
// The stroke is narrow, so it takes many more letters than with W to overflow the same width.
const QString kPersian = QString(300, QChar(0x0627)); // alef: a tall stroke, like W

// Ink: pixels that differ clearly from the top-left (background) pixel.
bool ink(const QImage &image, int x, int y, QRgb background)
{
    // The three channel differences are added up, so faint antialiased edges do not count. On
    // black, a grey of 40, 40, 40 gives 120 and is still background, while 41, 41, 41 gives 123
    // and is ink.
    const QRgb c = image.pixel(x, y);
    return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background))
        + std::abs(qBlue(c) - qBlue(background))
        > 120;
}

// The highest inked row in the first (or last) inked column: an ellipsis or a full stop
// sits on the baseline, a W or an alef reaches the cap height.
int topInkAtEnd(const QImage &image, bool rightEnd)
{
    // Everything is measured against this corner, so a caller must pass an image whose top-left
    // pixel is plain background.
    const QRgb background = image.pixel(0, 0);
    int found = 0;
    // An image without ink returns its full height from both ends, which makes lowMarkOnTheRight
    // false.
    int top = image.height();
    // Walks inward from the chosen edge and stops at the first column that holds ink, so only the
    // outermost glyph is judged.
    for (int i = 0; i < image.width() && found < 1; ++i) {
        const int x = rightEnd ? image.width() - 1 - i : i;
        int columnTop = -1;
        // Rows are scanned from the top down, so the first hit is the column's highest inked
        // pixel.
        for (int y = 0; y < image.height() && columnTop < 0; ++y)
            if (ink(image, x, y, background))
                columnTop = y;
        if (columnTop >= 0) {
            top = std::min(top, columnTop);
            ++found;
        }
    }
    return top;
}

// True when the low mark (ellipsis, full stop) is drawn at the right end of the ink.
bool lowMarkOnTheRight(const QImage &image)
{
    // Rows count downward, so the lower mark has the larger value. With an ellipsis starting at
    // row 20 on the right and a W at row 8 on the left, 20 > 8 + 3 holds. The three pixels keep
    // small differences between two tall letters from counting as a mark.
    return topInkAtEnd(image, true) > topInkAtEnd(image, false) + 3;
}

TEST(MendedLook, ShortLabelsAreWholeInEverySizeAndCutOnlyWhenTheParentGivesLess)
{
    test::ThemedRoot root(true, QStringLiteral("en"), 500);
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    std::vector<ZuvoContainedButton *> buttons;
    for (auto size : { ZuvoContainedSize::large, ZuvoContainedSize::medium,
             ZuvoContainedSize::small, ZuvoContainedSize::verySmall }) {
        // Both sizing modes must keep the word whole, so each of the four sizes is built twice,
        // giving eight buttons.
        for (bool fit : { true, false }) {
            ZuvoContainedButtonConfig c;
            c.text = QStringLiteral("Watch");
            c.startIcon = QStringLiteral("assets/icons/play.svg");
            c.iconSize = 16;
            c.size = size;
            c.fitContent = fit;
            buttons.push_back(new ZuvoContainedButton(c));
            row->addWidget(buttons.back());
        }
    }
    row->addStretch();
    auto *shown = root.pushPage(page);
    // Far wider than the 500-pixel root, so the row has room for all eight buttons and the parent
    // is no reason to cut a label.
    shown->resize(2000, 200);
    QApplication::processEvents();
    for (ZuvoContainedButton *b : buttons) {
        const ZuvoContainedLook l = b->look();
        // The measuring font takes its pixel size and weight from the look, because the widget's
        // own font need not carry them.
        QFont f = b->font();
        f.setPixelSize(l.fontSize);
        f.setWeight(QFont::Weight(l.fontWeight));
        // The sum runs over text, icon, gap and both paddings. With a text of 40, a gap of 8 and
        // paddings of 12, it is 40 + 16 + 8 + 24 = 88. It is rounded down below because widget
        // widths are whole pixels.
        const qreal need = QFontMetricsF(f).horizontalAdvance(QStringLiteral("Watch")) + 16 + l.gap
            + l.padding.left() + l.padding.right();
        EXPECT_GE(b->width(), std::floor(need)) << toString(b->config().size).toStdString();
        // The painted label reaches past "Wa" plus an ellipsis: its ink spans most of the word.
        const QImage image = b->grab().toImage();
        // The reference colour comes from inside the button, near its top edge and above the
        // label, and not from a corner as in the other checks.
        const QRgb fill = image.pixel(image.width() / 2, 1);
        // These start values make a label without any ink fail: right - left is then negative.
        int left = image.width(), right = -1;
        // Starts behind the padding, icon and gap, so the icon's own ink cannot make a cut label
        // look wide enough.
        for (int x = l.padding.left() + 16 + l.gap; x < image.width() - l.padding.right(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (ink(image, x, y, fill)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // The distance from the first to the last inked column is a little less than the advance
        // width, since glyphs have blank space at their sides. The small constants allow for that.
        EXPECT_GE(right - left + 2, QFontMetricsF(f).horizontalAdvance(QStringLiteral("Watch")) - 4)
            << toString(b->config().size).toStdString();
    }
    // A parent that gives less: the label is cut.
    ZuvoContainedButtonConfig c;
    c.text = QStringLiteral("Watch the whole season");
    c.fitContent = true;
    auto *narrowParent = new QWidget;
    auto *narrowRow = new QHBoxLayout(narrowParent);
    // Without margins the whole 90 pixels go to the button, so the limit below is exact.
    narrowRow->setContentsMargins(0, 0, 0, 0);
    auto *squeezed = new ZuvoContainedButton(c);
    narrowRow->addWidget(squeezed);
    narrowParent->setFixedWidth(90);
    root.pushPage(narrowParent);
    EXPECT_LE(squeezed->width(), 90);
    // Being narrower than its natural width proves that the parent squeezed the button and that
    // the label was not simply short.
    EXPECT_LT(squeezed->width(), squeezed->naturalWidth());
}

struct DirectionCase
{
    const char *language;
    QString text;
    // Latin text ends at the right and Persian text at the left, whatever the language of the
    // interface.
    bool lowMarkRight; // where the ellipsis or full stop belongs: the text's own end
};

TEST(MendedLook, AnAppBarTitleOfTheOtherDirectionIsCutAtItsOwnEnd)
{
    // The first two cases set text against the interface direction, and the last two are the
    // matching pairs, which must give the same answer for the same text.
    const DirectionCase cases[] = {
        { "fa", kLatin, true },
        { "en", kPersian, false },
        { "en", kLatin, true },
        { "fa", kPersian, false },
    };
    for (const DirectionCase &c : cases) {
        test::ThemedRoot root(true, QString::fromLatin1(c.language), 600);
        ZuvoAppBarConfig config;
        config.title = c.text;
        auto *bar = new ZuvoAppBar(config);
        root.pushPage(bar);
        // Without an ellipsis the ink check would compare two tall letters and mean nothing, so
        // the test stops here.
        ASSERT_TRUE(bar->displayedTitle().endsWith(QChar(0x2026))) << c.language;
        // Only the title view is grabbed, so that no other part of the bar can supply the
        // outermost ink.
        const QImage image = bar->titleView()->grab().toImage();
        EXPECT_EQ(lowMarkOnTheRight(image), c.lowMarkRight) << c.language;
    }
}

TEST(MendedLook, NoticesAndErrorMessagesKeepTheirFullStopAtTheirOwnEnd)
{
    const DirectionCase cases[] = {
        { "fa", QStringLiteral("WWWW WWWW."), true },
        { "en", QString(8, QChar(0x0627)) + QLatin1Char('.'), false },
    };
    for (const DirectionCase &c : cases) {
        test::ThemedRoot root(false, QString::fromLatin1(c.language), 700, 700);
        // The host has to be there before ZuvoSnackBar is called below, as a notice without one is
        // not shown.
        ZuvoSnackBarHost::install(root.root.get());
        ZuvoErrorStateConfig e;
        const QString message = c.text;
        // The callback ignores the language it is given, so the message keeps its own direction
        // against that of the interface.
        e.error = [message](const QString &) { return message; };
        auto *state = new ZuvoErrorState(e);
        QWidget *page = root.pushPage(state);
        ZuvoText *shown = nullptr;
        // The text is looked up by its content, since the error state may hold other texts, such
        // as button labels.
        for (ZuvoText *t : state->findChildren<ZuvoText *>())
            if (t->text() == c.text)
                shown = t;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(lowMarkOnTheRight(shown->grab().toImage()), c.lowMarkRight) << c.language;

        ZuvoSnackBar(page, c.text);
        // The notice is created only when events run, not within the call, so findChild would come
        // too early without this.
        QApplication::processEvents();
        auto *notice = root.root->findChild<ZuvoSnackBarView *>();
        ASSERT_NE(notice, nullptr);
        // The standard notice lies on the bottom edge across the whole width.
        EXPECT_EQ(notice->geometry().bottom(), root.root->height() - 1);
        EXPECT_EQ(notice->width(), root.root->width());
        // Grabbing only the area inside the padding keeps the notice's edges out of the picture,
        // so that the first and last ink belong to the message.
        const QMargins padding = ZuvoSnackBarStyle::standard().padding;
        const QImage text = notice->grab(notice->rect().marginsRemoved(padding)).toImage();
        EXPECT_EQ(lowMarkOnTheRight(text), c.lowMarkRight) << c.language;
    }
}

TEST(MendedLook, FormsAlignToTheStartAtOneHeightInBothLanguages)
{
    // Collected per language and compared after the loop, once both roots are gone.
    std::map<QString, std::vector<int>> heights;
    for (const char *language : { "en", "fa" }) {
        test::ThemedRoot root(false, QString::fromLatin1(language), 500);
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        // A Latin label with a Persian hint puts a text of the other direction into the field in
        // either language.
        ZuvoTextFieldConfig plain;
        plain.labelText = QStringLiteral("Username");
        plain.hintText = QString::fromUtf8("نام کاربری");
        auto *field = new ZuvoTextField(plain);
        column->addWidget(field);
        ZuvoTextFieldConfig password;
        password.isPassword = true;
        auto *hidden = new ZuvoTextField(password);
        column->addWidget(hidden);
        ZuvoTextFieldConfig notes;
        notes.maxLines = 3;
        auto *lines = new ZuvoTextField(notes);
        column->addWidget(lines);
        root.pushPage(page);
        // Measures the frame around the editor and not the whole field, whose height also includes
        // the label.
        const auto frameHeight
            = [](ZuvoTextField *f) { return f->editor()->parentWidget()->height(); };
        heights[QString::fromLatin1(language)]
            = { frameHeight(field), frameHeight(hidden), frameHeight(lines) };
        // 12 + 24 + 12 for one line, with or without the eye.
        EXPECT_EQ(frameHeight(field), 48) << language;
        EXPECT_EQ(frameHeight(hidden), 48) << language;
        EXPECT_EQ(lines->textEdit()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The label's ink starts at the start side.
        auto *label = field->findChild<ZuvoText *>();
        ASSERT_NE(label, nullptr);
        const QImage image = label->grab().toImage();
        const QRgb background = image.pixel(0, 0);
        int left = image.width(), right = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (ink(image, x, y, background)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // Without ink there is no edge to judge, and right is still -1.
        ASSERT_GE(right, 0);
        // Both branches allow three blank columns at the start side: in an image 100 wide, ink
        // must reach column 96 in Persian, or begin by column 3 in English.
        if (QLatin1String(language) == QLatin1String("fa"))
            EXPECT_GE(right, image.width() - 4);
        else
            EXPECT_LE(left, 3);
    }
    // This also covers the three-line field, for which no fixed height is checked above.
    EXPECT_EQ(heights[QStringLiteral("en")], heights[QStringLiteral("fa")]);
}

TEST(MendedLook, ACoverWithoutAnAddressShowsTheErrorIconNotAnEmptyBox)
{
    for (bool dark : { false, true }) {
        test::ThemedRoot root(dark, QStringLiteral("en"), 1000);
        // Only the id and title are set, so the card has no picture address to load.
        AnimeModel anime;
        anime.id = QStringLiteral("1");
        anime.title = QStringLiteral("Title");
        auto *card = new ItemAnime(anime, true);
        card->setFixedSize(290, 370);
        root.pushPage(card);
        auto *cover = card->findChild<ZuvoCachedNetworkImage *>();
        ASSERT_NE(cover, nullptr);
        // Checked without waiting: with no address there is no request whose failure would have to
        // arrive first.
        EXPECT_TRUE(cover->isShowingError());
        const QImage image = cover->grab().toImage();
        // The error state alone would not prove that anything is drawn, so the pixels in the
        // icon's theme colour are counted too.
        const QColor icon = AppColors::forDarkMode(dark).textSecondary();
        int iconPixels = 0;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // Compares the summed channel difference, so that lightly blended pixels of the
                // icon still count.
                if (std::abs(c.red() - icon.red()) + std::abs(c.green() - icon.green())
                        + std::abs(c.blue() - icon.blue())
                    < 30)
                    ++iconPixels;
            }
        EXPECT_GT(iconPixels, 20) << dark;
    }
}

TEST(MendedLook, HyperTextLettersCrossFadeWhenANewRunStarts)
{
    test::ThemedRoot root;
    auto *hyper = new HyperText(QStringLiteral("Zuvo"), std::chrono::seconds(1), { 24, 700, {} });
    root.pushPage(hyper);
    // The run the control is built with fades nothing in.
    hyper->tick();
    EXPECT_EQ(hyper->crossFade(), 1);
    // Kept before the new run replaces the letters, as these are the ones that must fade out.
    const QStringList before = hyper->displayText();
    hyper->startRun();
    hyper->tick();
    EXPECT_LT(hyper->crossFade(), 1);
    // Each position has to fade from the letter it showed itself, not from a neighbour's or from
    // the final text.
    for (int i = 0; i < before.size(); ++i)
        EXPECT_EQ(hyper->fadingFrom(i), before.at(i));
    // Within the run letters swap under the same key: no new fade.
    EXPECT_TRUE(QTest::qWaitFor([&] { return hyper->crossFade() == 1; }, 30000));
    // One more tick in the same run must neither restart the fade nor bring back an outgoing
    // letter.
    hyper->tick();
    EXPECT_EQ(hyper->crossFade(), 1);
    EXPECT_TRUE(hyper->fadingFrom(0).isEmpty());
}

// The gradient title is kept between paints: after a theme or width change it must look as a
// bar made afresh in that theme and width.
TEST(MendedLook, AGradientTitleFollowsItsThemeAndWidth)
{
    ZuvoAppBarConfig config;
    config.title = QStringLiteral("Zuvo");
    config.subtitle = QStringLiteral("Discover");
    config.titleGradient = AppGradientColors::primary();
    // Builds a separate root and bar on every call, so nothing kept from an earlier paint can
    // reach the image. The image is returned by value and outlives both.
    auto titleOf = [&](bool dark, int width) {
        test::ThemedRoot root(dark, QStringLiteral("en"), width);
        auto *bar = new ZuvoAppBar(config);
        root.pushPage(bar);
        return bar->titleView()->grab().toImage();
    };
    test::ThemedRoot root(true, QStringLiteral("en"), 600);
    auto *bar = new ZuvoAppBar(config);
    root.pushPage(bar);
    const QImage first = bar->titleView()->grab().toImage();
    // Two fresh bars must paint alike, or the comparisons further down would prove nothing.
    EXPECT_EQ(first, titleOf(true, 600));

    // Changes the theme under the living bar, which is the case where a kept title could go stale.
    ThemeController::of(root.root.get())->set(false, QStringLiteral("en"));
    QApplication::processEvents();
    const QImage light = bar->titleView()->grab().toImage();
    // Makes sure that the theme shows in the title at all, so the next check cannot pass on an
    // unchanged picture.
    EXPECT_NE(light, first);
    EXPECT_EQ(light, titleOf(false, 600));

    // Only the width changes, so a difference from the fresh bar would come from the width alone.
    root.root->resize(420, root.root->height());
    QApplication::processEvents();
    EXPECT_EQ(bar->titleView()->grab().toImage(), titleOf(false, 420));
}

TEST(StartEndMargins, FollowTheOwnersDirectionAlsoWhenItChanges)
{
    QWidget owner;
    auto *row = new QHBoxLayout(&owner);
    auto *child = new QWidget;
    row->addWidget(child);
    // The order is start, top, end, bottom, as the geometry expected below shows.
    setStartEndMargins(row, &owner, 16, 0, 4, 0);
    owner.resize(200, 40);
    // Returning to left-to-right shows that the margins follow every change and are not swapped
    // just once.
    for (const Qt::LayoutDirection direction :
        { Qt::LeftToRight, Qt::RightToLeft, Qt::LeftToRight }) {
        owner.setLayoutDirection(direction);
        // The owner is never shown, so the layout has to be run by hand before the child's
        // geometry is read.
        row->activate();
        const bool rtl = direction == Qt::RightToLeft;
        // The child gets 200 - 16 - 4 = 180 pixels in both directions, and only its left edge
        // moves: 16 from the left, or 4 when the start is on the right.
        EXPECT_EQ(child->geometry(), QRect(rtl ? 4 : 16, 0, 180, 40)) << (rtl ? "rtl" : "ltr");
    }
}

} // namespace
} // namespace zuvo
