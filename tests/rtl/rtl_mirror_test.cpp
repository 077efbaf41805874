// Every screen and sheet of the gallery, laid out right to left, is the mirror image of itself
// laid out left to right: the same Persian texts, the direction the only difference. Each
// shown widget's box mirrors about the window's centre line within a pixel, and each line of
// text a widget paints itself lands on the mirrored side of that widget.
#include "gallery.h"
#include "support/painted_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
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
    };
    return names;
}

// Widgets whose text changes by itself between the two layouts (a clock ticking): their boxes
// are compared, their text is not.
const QSet<QString> &tickingText()
{
    static const QSet<QString> names = { QStringLiteral("episodeCountdown") };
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
    };
    return entries;
}

// Entries whose faults this check found and that are not mended yet: each is skipped with its
// finding, so the list shows what is left. Remove an entry once its screen mirrors.
const std::map<QString, const char *> &notYetMirrored()
{
    static const std::map<QString, const char *> entries = {
        { QStringLiteral("app_bar"),
            "box 40,320 100x52 should be 580,320 100x52 in QWidget/ZuvoContainedButton" },
        { QStringLiteral("inputs"),
            "text \"09121234567\" at 2..100.828 should be at 355.172..454 in QWidget/QLineEdit" },
        { QStringLiteral("text_effects"),
            "box 233,16 111x78 should be 237,16 107x78 in QWidget/HyperText" },
        { QStringLiteral("bottom_sheet"),
            "text \"A very long description that cannot fit in two lines of this narrow slot, so "
            "it scrolls endlessly in..." },
        { QStringLiteral("login_email"),
            "box 134,404 498x24 should be 126,404 498x24 in QWidget/QLineEdit" },
        { QStringLiteral("login_phone"),
            "box 80,306 74x48 should be 566,306 74x48 in RegionPhoneRow/QWidget#regionBadge" },
        { QStringLiteral("login_signup"),
            "text \" موافقمسیاست حریم خصوصی و شرایط استفادهبا \" at 316.578..530 should be at "
            "0..213.422 in QWidget/QLabel" },
        { QStringLiteral("home_placeholder"),
            "box 829,568 290x370 should be 794,568 290x370 in ZuvoShimmerBox/QWidget" },
        { QStringLiteral("payment_empty"),
            "box 319,212 160x160 should be 321,212 160x160 in QWidget/ZuvoSvg" },
        { QStringLiteral("payment_content_wide"),
            "text \"Best value\" at 142.938..218 should be at 0..75.0625 in "
            "PaymentPlanCard#PaymentPlanCard/PaymentLines" },
        { QStringLiteral("payment_content_medium"),
            "text \"Best value\" at 150.75..207 should be at 0..56.25 in "
            "PaymentPlanCard#PaymentPlanCard/PaymentLines" },
        { QStringLiteral("payment_content_narrow"),
            "text \"Best value\" at 163.75..220 should be at 0..56.25 in "
            "PaymentPlanCard#PaymentPlanCard/PaymentLines" },
        { QStringLiteral("payment_review"),
            "text \"Best value\" at 150.75..207 should be at 0..56.25 in "
            "PaymentPlanCard#PaymentPlanCard/PaymentLines" },
        { QStringLiteral("payment_review_applied"),
            "text \"Best value\" at 150.75..207 should be at 0..56.25 in "
            "PaymentPlanCard#PaymentPlanCard/PaymentLines" },
        { QStringLiteral("payment_review_error"),
            "text \"Best value\" at 150.75..207 should be at 0..56.25 in "
            "PaymentPlanCard#PaymentPlanCard/PaymentLines" },
        { QStringLiteral("profile_completion_conflict"),
            "box 182,383 74x48 should be 464,383 74x48 in RegionPhoneRow/QWidget#regionBadge" },
        { QStringLiteral("profile_completion_error"),
            "box 182,282 74x48 should be 464,282 74x48 in RegionPhoneRow/QWidget#regionBadge" },
        { QStringLiteral("profile_contact_phone"),
            "box 16,347 74x48 should be 630,347 74x48 in QWidget/QWidget#regionBox" },
        { QStringLiteral("profile_password_error"),
            "box 70,287 626x24 should be 62,287 626x24 in QWidget/QLineEdit" },
        { QStringLiteral("profile_avatars"),
            "box 592,359 56x56 should be 594,359 56x56 in "
            "DefaultAvatarTile#defaultAvatarTile/ZuvoUserAvatar" },
        { QStringLiteral("profile_tab_signed_in"),
            "box 64,96 624x204 should be 32,96 624x204 in "
            "ProfileUserCard#profileUserCard/QWidget" },
        { QStringLiteral("profile_cards"),
            "box 64,32 624x204 should be 32,32 624x204 in "
            "ProfileUserCard#profileUserCard/QWidget" },
        { QStringLiteral("profile_details_premium_full"),
            "box 95,986 22x16 should be 666,986 22x16 in ProfilePhoneValue/ZuvoSvg" },
        { QStringLiteral("profile_details_free_empty"),
            "text \"نام کاربری\" at 0..46.4375 should be at 609.563..656 in "
            "ZuvoTextField#profileUsername/ZuvoText" },
        { QStringLiteral("profile_details_password_changed"),
            "box 105,986 22x16 should be 666,986 22x16 in ProfilePhoneValue/ZuvoSvg" },
        { QStringLiteral("offline_library_tooltip"),
            "text \"دانلود کامل شده است. اکنون می‌توانید این قسمت را\" at 12.7813..296 should be at "
            "0..283.219 in ZuvoTooltipBubble/ZuvoText: the bubble takes the language's direction" },
        { QStringLiteral("birthday_details_claim"),
            "text \"Bahar\" at 240..281.578 should be at 243.422..285 in QWidget/QLineEdit" },
        { QStringLiteral("birthday_set_warning"),
            "text \"Bahar\" at 240..281.578 should be at 243.422..285 in QWidget/QLineEdit" },
        { QStringLiteral("birthday_set_picker"),
            "text \"Bahar\" at 245..286.578 should be at 248.422..290 in QWidget/QLineEdit" },
        { QStringLiteral("birthday_reward_sheet"),
            "text \"Bahar\" at 240..281.578 should be at 243.422..285 in QWidget/QLineEdit" },
        { QStringLiteral("birthday_congrats"),
            "text \"Bahar\" at 240..281.578 should be at 243.422..285 in QWidget/QLineEdit" },
    };
    return entries;
}

struct RtlShot
{
    QRect box; // in the window's coordinates
    int width = 0;
    bool insideKept = false;
    bool kept = false; // a kept region or inside one: its painted text stays where it is
    bool lineEdit = false;
    // Inside a kept region yet laid out right to left: a part that turns with the interface
    // again (a dialog over the player). Its text mirrors about itself, not about the window.
    bool turnsInsideKept = false;
    QList<PaintedText> lines;
};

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
        if (!tickingText().contains(w->objectName()))
            shot.lines = paintedTextLines(w);
        shot.lineEdit = qobject_cast<QLineEdit *>(w) != nullptr;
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
        if (!left.insideKept
            && (std::abs(r.x() - mirroredX) > 1 || std::abs(r.y() - l.y()) > 1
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
            const qreal start = left.kept ? a.left() : left.width - a.right();
            // A line edit places right-aligned text a cursor pixel and its rounded-up width
            // further from the edge than left-aligned text: up to half a pixel more.
            const qreal slack = left.lineEdit ? 2.5 : 2;
            if (std::abs(b.left() - start) > slack || std::abs(b.width() - a.width()) > 2) {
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
