// Every screen and sheet of the gallery, laid out right to left, is the mirror image of itself
// laid out left to right: the same Persian texts, the direction the only difference. Each
// shown widget's box mirrors about the window's centre line within a pixel, and each line of
// text a widget paints itself lands on the mirrored side of that widget.
#include "gallery.h"
#include "support/painted_text.h"

#include "core/widgets/hyper_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace zuvo::test {

namespace {

// Regions kept left to right in both directions: the region's own box mirrors, what it holds
// and the text it paints keep their order. Matched by object name.
const QSet<QString> &keptLeftToRight()
{
    static const QSet<QString> names = {
        // The reply row: field, attach and send keep this order in both languages.
        QStringLiteral("ticketComposerRow"),
        // The score picker's caption, track and labels run left to right in both languages.
        QStringLiteral("dragToRatePicker"),
        // The score pill "8 /10 ★" is one number fragment, read left to right like the other
        // numbers inside Persian lines.
        QStringLiteral("ratingPill"),
        // The detail hero's score and its scale, "9.2 /10", likewise.
        QStringLiteral("heroScoreFigure"),
        // The search filter button with its badge on the button's top right corner.
        QStringLiteral("searchFilterHost"),
        // The next episode's countdown reads left to right like a clock.
        QStringLiteral("episodeCountdown"),
        // The player screen: laid out left to right in both languages, only its texts follow.
        QStringLiteral("DesktopVideoPlayer"),
        // A layer of the player screen, shown alone by the gallery.
        QStringLiteral("episodeEndedOverlay"),
        // A download page's link: a web address reads left to right in either language.
        QStringLiteral("downloadLink"),
        // The text of a field its caller forces left to right: codes, phone numbers, e-mail
        // addresses, usernames and Latin passwords.
        QStringLiteral("leftToRightInput"),
        // The scrolling copies of a text too long for its slot run in a left-to-right row.
        QStringLiteral("marqueeTileRow"),
        // The "+98" badge and the phone field after it, in the sign-in, sign-up, completion and
        // contact forms; the number with its flag in the profile details.
        QStringLiteral("regionPhoneRow"),
        QStringLiteral("contactPhoneRow"),
        QStringLiteral("profilePhoneValue"),
        // The profile details' username field, label and error included.
        QStringLiteral("profileUsername"),
        // The profile tab's user card keeps its chevron at the left edge in both directions.
        QStringLiteral("profileUserCard"),
        // Payment lines aligned to one side in both reading directions: prices, plan badges and
        // descriptions, the hero's price and duration blocks, the review's plan summary.
        QStringLiteral("paymentFixedSide"),
        // The coupon is written in the language's direction, whatever the layout's.
        QStringLiteral("paymentCoupon"),
    };
    return names;
}

// Widgets whose text changes or moves by itself between the two layouts (a clock ticking, a
// marquee drifting): their boxes are compared, their text is not.
const QSet<QString> &tickingText()
{
    static const QSet<QString> names = { QStringLiteral("episodeCountdown"),
        QStringLiteral("marqueeTileRow") };
    return names;
}

// Controls placed from the left edge in both directions by their design; they and what they
// hold are left out.
const QSet<QString> &placedFromTheLeft()
{
    static const QSet<QString> names = { QStringLiteral("episodesScrollToEnd") };
    return names;
}

bool rtlPlacedFromTheLeft(QWidget *widget, QWidget *root)
{
    for (QWidget *w = widget; w && w != root; w = w->parentWidget())
        if (placedFromTheLeft().contains(w->objectName()))
            return true;
    return false;
}

// Entries this check leaves out, with the reason.
const std::map<QString, const char *> &leftOut()
{
    static const std::map<QString, const char *> entries = {
        { QStringLiteral("player_screen_playing"),
            "plays the clip on the real engine, which needs a GL display; the player's chrome "
            "is checked through the other player entries" },
        { QStringLiteral("search_results_long_query"),
            "a query longer than the search field scrolls inside it by the query's own "
            "direction, which no mirror shows; the field is checked through the other search "
            "entries, the results line by the search tab's tests" },
        { QStringLiteral("search_results_long_query_persian"),
            "as search_results_long_query, with a Persian query" },
        { QStringLiteral("startup_failure"),
            "the start-up failure window takes its direction from the stored language, read "
            "before any interface exists, not from the layout around it; the start-up tests "
            "check its lines in both languages" },
        { QStringLiteral("ticket_file_dialog"),
            "the toolkit's own file dialog, laid out by the toolkit; the entry shows its type "
            "filter, which the file dialog's tests check" },
    };
    return entries;
}

// Entries whose faults this check found and that are not mended yet: each is skipped with its
// finding, so the list shows what is left. Remove an entry once its screen mirrors.
const std::map<QString, const char *> &notYetMirrored()
{
    static const std::map<QString, const char *> entries = {
    };
    return entries;
}

struct RtlShot
{
    QRect box; // in the window's coordinates
    int width = 0;
    bool insideKept = false;
    bool kept = false; // a kept region or inside one: its painted text stays where it is
    // Inside a kept region yet laid out right to left: a part that turns with the interface
    // again (a dialog over the player). Its text mirrors about itself, not about the window.
    bool turnsInsideKept = false;
    QList<PaintedText> lines;
    // How much further in from its end side the widget's own drawing puts right-aligned text
    // than left-aligned text from its start side.
    qreal rightAlignedInset = 0;
    // Centred in its parent within a pixel: Qt puts a centred box's odd spare pixel on the same
    // side in both directions, so it may sit a pixel off its mirror beyond its parent's pixel.
    bool centred = false;
};

// A line edit keeps two pixels of room for the cursor at the right end of right-aligned text,
// and none before left-aligned text; its placeholder gets no such room.
qreal rtlRightAlignedInset(QWidget *widget)
{
    const auto *line = qobject_cast<QLineEdit *>(widget);
    if (!line || line->text().isEmpty()
        || !(QStyle::visualAlignment(line->layoutDirection(), line->alignment()) & Qt::AlignRight))
        return 0;
    return 2;
}

bool rtlInsideKept(QWidget *widget, QWidget *root)
{
    for (QWidget *w = widget->parentWidget(); w && w != root; w = w->parentWidget())
        if (keptLeftToRight().contains(w->objectName()))
            return true;
    return false;
}

// A widget's place in the tree, the same in both directions: each step names the class, the
// object name and the index among siblings of that class.
QString rtlPathOf(QWidget *widget, QWidget *root)
{
    QStringList steps;
    for (QWidget *w = widget; w && w != root; w = w->parentWidget()) {
        int index = 0;
        if (QWidget *parent = w->parentWidget())
            for (QObject *sibling : parent->children()) {
                if (sibling == w)
                    break;
                if (sibling->isWidgetType() && sibling->metaObject() == w->metaObject()
                    && sibling->objectName() == w->objectName())
                    ++index;
            }
        steps.prepend(QStringLiteral("%1#%2[%3]")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                          .arg(index));
    }
    return steps.join(QLatin1Char('/'));
}

QList<QWidget *> rtlShownWidgets(QWidget *root)
{
    QList<QWidget *> shown;
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisibleTo(root) && !w->isWindow() && w->width() > 0 && w->height() > 0
            && !rtlPlacedFromTheLeft(w, root))
            shown << w;
    return shown;
}

QList<QRect> rtlBoxes(QWidget *root)
{
    QList<QRect> boxes;
    for (QWidget *w : rtlShownWidgets(root))
        boxes << QRect(w->mapTo(root, QPoint(0, 0)), w->size());
    return boxes;
}

// Lets slides and fades end: the boxes are taken once they hold still. A control that keeps
// moving (a spinner) is compared as it stands after the limit, so the wait's result is not needed.
void rtlSettle(QWidget *root)
{
    // A letter-scramble reveal swaps its letters, and with them its width, for about a second
    // with pauses longer than the boxes' stillness below: its word is compared once it stands.
    EXPECT_TRUE(QTest::qWaitFor(
        [root] {
            for (const HyperText *reveal : root->findChildren<HyperText *>())
                if (reveal->isRunning() || reveal->crossFade() < 1)
                    return false;
            return true;
        },
        30000));
    QList<QRect> previous;
    int still = 0;
    (void)QTest::qWaitFor(
        [&] {
            const QList<QRect> now = rtlBoxes(root);
            still = now == previous ? still + 1 : 0;
            previous = now;
            return still >= 5;
        },
        3000);
}

std::map<QString, RtlShot> rtlShoot(const gallery::Entry &entry, Qt::LayoutDirection direction)
{
    const gallery::Stage staged = gallery::stage(entry, true, QStringLiteral("fa"), direction);
    QWidget *root = staged.root.get();
    rtlSettle(root);
    // Loads ended (a capture before would compare a half-built page with a whole one), and no
    // move runs: a live widget such as a countdown rolls a digit every second. The capture below
    // runs no events, so it sees the page between two moves.
    EXPECT_TRUE(staged.settled && gallery::waitUntilSettled(root))
        << "did not settle " << (direction == Qt::RightToLeft ? "right to left" : "left to right");
    std::map<QString, RtlShot> shots;
    for (QWidget *w : rtlShownWidgets(root)) {
        RtlShot shot;
        shot.box = QRect(w->mapTo(root, QPoint(0, 0)), w->size());
        shot.width = w->width();
        shot.insideKept = rtlInsideKept(w, root);
        shot.kept = shot.insideKept || keptLeftToRight().contains(w->objectName());
        shot.rightAlignedInset = rtlRightAlignedInset(w);
        if (QWidget *parent = w->parentWidget(); parent && parent != root)
            shot.centred = std::abs(w->x() - (parent->width() - w->x() - w->width())) <= 1;
        if (!tickingText().contains(w->objectName()))
            shot.lines = paintedTextLines(w);
        shot.turnsInsideKept = shot.insideKept && w->layoutDirection() == Qt::RightToLeft;
        std::sort(shot.lines.begin(), shot.lines.end(),
            [](const auto &a, const auto &b) { return a.box.center().y() < b.box.center().y(); });
        shots.emplace(rtlPathOf(w, root), shot);
    }
    return shots;
}

// What does not mirror, one line per fault.
QStringList rtlFaults(const gallery::Entry &entry)
{
    const std::map<QString, RtlShot> ltr = rtlShoot(entry, Qt::LeftToRight);
    const std::map<QString, RtlShot> rtl = rtlShoot(entry, Qt::RightToLeft);
    const int width = entry.size.width();
    QStringList faults;
    for (const auto &[path, left] : ltr) {
        const auto found = rtl.find(path);
        if (found == rtl.end()) {
            faults << QStringLiteral("only left to right: ") + path;
            continue;
        }
        const RtlShot &right = found->second;
        const QRect &l = left.box;
        const QRect &r = right.box;
        const int mirroredX = width - l.x() - l.width();
        const int slack = left.centred && right.centred ? 2 : 1;
        if (!left.insideKept
            && (std::abs(r.x() - mirroredX) > slack || std::abs(r.y() - l.y()) > 1
                || std::abs(r.width() - l.width()) > 1 || std::abs(r.height() - l.height()) > 1)) {
            faults << QStringLiteral("box %1,%2 %3x%4 should be %5,%6 %7x%8: %9")
                          .arg(r.x())
                          .arg(r.y())
                          .arg(r.width())
                          .arg(r.height())
                          .arg(mirroredX)
                          .arg(l.y())
                          .arg(l.width())
                          .arg(l.height())
                          .arg(path);
            continue;
        }
        if (right.turnsInsideKept)
            continue;
        if (left.lines.size() != right.lines.size()) {
            faults << QStringLiteral("%1 text lines, %2 left to right: %3")
                          .arg(right.lines.size())
                          .arg(left.lines.size())
                          .arg(path);
            continue;
        }
        for (qsizetype i = 0; i < left.lines.size(); ++i) {
            const QRectF a = left.lines.at(i).box;
            const QRectF b = right.lines.at(i).box;
            const qreal start
                = left.kept ? a.left() : left.width - a.right() - right.rightAlignedInset;
            if (std::abs(b.left() - start) > 2 || std::abs(b.width() - a.width()) > 2) {
                faults << QStringLiteral("text \"%1\" at %2..%3 should be at %4..%5: %6")
                              .arg(right.lines.at(i).text)
                              .arg(b.left())
                              .arg(b.right())
                              .arg(start)
                              .arg(start + a.width())
                              .arg(path);
            }
        }
    }
    for (const auto &[path, right] : rtl)
        if (!ltr.count(path))
            faults << QStringLiteral("only right to left: ") + path;
    return faults;
}

std::vector<std::string> rtlEntryNames()
{
    std::vector<std::string> names;
    for (const gallery::Entry &entry : gallery::entries())
        if (!leftOut().count(entry.name))
            names.push_back(entry.name.toStdString());
    return names;
}

class RtlMirror : public ::testing::TestWithParam<std::string>
{
protected:
    static void SetUpTestSuite()
    {
        // Boxes and the picture cache of this process alone, for as long as it runs: the
        // entries run as parallel processes, and a second opener of a box is refused.
        static const QTemporaryDir support;
        qputenv("ZUVO_APP_SUPPORT_DIR", support.path().toUtf8());
        setting = new gallery::Setting;
    }
    static void TearDownTestSuite()
    {
        delete setting;
        setting = nullptr;
    }
    static inline gallery::Setting *setting = nullptr;
};

} // namespace

TEST_P(RtlMirror, RightToLeftIsTheMirrorOfLeftToRight)
{
    for (const gallery::Entry &entry : gallery::entries()) {
        if (entry.name.toStdString() != GetParam())
            continue;
        if (const auto pending = notYetMirrored().find(entry.name);
            pending != notYetMirrored().end())
            GTEST_SKIP() << pending->second;
        const QStringList faults = rtlFaults(entry);
        EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults\n"
                                      << faults.mid(0, 40).join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Gallery, RtlMirror, ::testing::ValuesIn(rtlEntryNames()),
    [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace zuvo::test
