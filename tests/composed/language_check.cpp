/*
 * Drives the composed client with clicks and key presses, then judges what its widgets paint. The
 * free functions move between screens and report whether they got there; the fixture's checkStop
 * and checkSheet combine them with a language switch and a look at the result. Strings from the
 * fake service's answers gather in `served` for the whole test, and foreignTexts subtracts them
 * from each painted run before foreign tests the rest for the other language's letters. The
 * observer that fills `served` has to be set before the client starts, and a look should follow
 * languageSettle, so that answers are in and replaced widgets are gone.
 */
#include "composed/language_check.h"

#include "composed/control_walk.h"
#include "core/network/http_client.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_item_setting.h"
#include "core/widgets/zuvo_text.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/episodes/episodes_screen.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/player/bloc/desktop_video_player_state.h"
#include "features/player/zuvo_player_entry.h"
#include "features/settings/widgets/zuvo_flag_language.h"
#include "my_app.h"
#include "routers/app_navigator.h"
#include "support/painted_text.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <algorithm>

namespace zuvo::test {

namespace {

// Words the Persian texts keep in Latin letters: the points' unit, the subscription's name, the
// language sheet's English, named in its own language, and the player's normal speed.
const QSet<QString> &languageLatinInPersian()
{
    static const QSet<QString> words = { QStringLiteral("XP"), QStringLiteral("Premium"),
        QStringLiteral("English"), QStringLiteral("Normal") };
    return words;
}

// Program texts the design shows in Persian in English too.
const QSet<QString> &languagePersianInBoth()
{
    // The download page's notice when no link came, one text for both languages; the language
    // sheet's Persian, named in its own language.
    static const QSet<QString> texts
        = { QString::fromUtf8("هیچ لینکی نیست"), QString::fromUtf8("پارسی") };
    return texts;
}

// Latin words of two letters or more, other than those the Persian texts keep.
QStringList languageLatinWords(const QString &text)
{
    // Single letters don't count, so "1080p XP" yields only "XP", which is then dropped as a kept
    // word. The comparison with the kept words is exact, case included: "Xp" would be reported.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList out;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured();
        if (!languageLatinInPersian().contains(found))
            out << found;
    }
    return out;
}

// Walks arrays and objects recursively and adds to `out` without clearing it. Object keys, numbers
// and booleans are not collected, so a program text that equals a mere key gets no excuse from it.
void languageCollectStrings(const QJsonValue &value, QSet<QString> &out)
{
    if (value.isString()) {
        // As drawn: line breaks and runs of spaces come out as one space.
        const QString text = value.toString().simplified();
        if (!text.isEmpty())
            out.insert(text);
    } else if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            languageCollectStrings(v, out);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            languageCollectStrings(it.value(), out);
    }
}

// Climbs from the widget through at most three ancestors and prepends each, so the outermost comes
// first and the widget itself last, as in "Page/Column/Row#languageRow/Label". It only serves to
// find the widget from a failure message.
QString languageWidgetPath(const QWidget *w)
{
    QStringList names;
    for (; w && names.size() < 4; w = w->parentWidget())
        names.prepend(QString::fromLatin1(w->metaObject()->className())
            + (w->objectName().isEmpty() ? QString() : QLatin1Char('#') + w->objectName()));
    return names.join(QLatin1Char('/'));
}

} // namespace

// Several rounds, because an answer can build widgets that send requests of their own. Deferred
// deletions are delivered explicitly so that a later findChild doesn't meet a widget already
// replaced. A request that outlasts the wait fails nothing here.
void languageSettle()
{
    for (int round = 0; round < 3; ++round) {
        waitUntil([] { return !HttpClient::anyRequestRunning(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(30);
    }
}

// The result is whether the route showed up in time; settling afterwards doesn't change it and
// happens on failure too.
bool languageArrivedAt(ComposedClient &client, const QString &route)
{
    const bool arrived = waitUntil([&] { return client.routeName() == route; });
    languageSettle();
    return arrived;
}

// The push is detached, not awaited: arrival is judged by the route's name alone. `location` is
// the path to push, `route` the name expected once it shows.
bool languagePush(
    ComposedClient &client, const QString &location, const QString &route, std::any extra)
{
    detach(client.router()->push(location, std::move(extra)), "language check");
    return languageArrivedAt(client, route);
}

// The widget's box is mapped into window coordinates and must fit entirely. The geometry is needed
// besides isVisible, which stays true for a widget scrolled out of sight.
bool languageInView(const QWidget *w)
{
    const QRect box(w->mapTo(w->window(), QPoint()), w->size());
    return w->isVisible() && w->window()->rect().contains(box);
}

// False when the page has no side bar or too few items: index 3 needs at least four. The page
// settles before the click so that the item is not pressed while the layout still moves, and again
// after it for what the tab loads.
bool languageTab(ComposedClient &client, int index)
{
    RoutePage *page = client.router()->currentPage();
    auto *side = page ? page->findChild<SideNav *>() : nullptr;
    if (!side || side->items().size() <= index)
        return false;
    SideNavItem *item = side->items().at(index);
    if (!waitUntil([item] { return item->isVisible() && languageInView(item); }))
        return false;
    languageSettle();
    clickAtCentre(item);
    const bool selected = waitUntil([item] { return item->isSelected(); });
    languageSettle();
    return selected;
}

// Each round sends one Esc to whatever lies on top. From depth 3 with one sheet open and a target
// of 1, the sum of modals and depth goes 4, 3, 2, 1 in three presses, and the fourth round
// returns. Nothing is returned, so callers that depend on the depth check it themselves.
void languageBackTo(ComposedClient &client, int depth)
{
    AppNavigator *nav = client.navigator();
    for (int round = 0; round < 12; ++round) {
        waitUntil([] { return !HttpClient::anyRequestRunning(); });
        // The order matters: an active popup gets the key first, then another visible window, and
        // only then the client's own window.
        QWidget *target = QApplication::activePopupWidget();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!target && w->isVisible() && w != client.window() && !w->inherits("QMenu"))
                target = w->focusWidget() ? w->focusWidget() : w;
        if (!target && nav->modalCount() == 0 && nav->depth() <= depth)
            return;
        if (!target) {
            // The back key does nothing while a text field has the keys: a user clicks away.
            if (QWidget *focus = QApplication::focusWidget(); focus
                && (qobject_cast<QLineEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus)))
                focus->clearFocus();
            target = QApplication::focusWidget();
            // With no focus, or with focus in another window, the key goes to the client's root,
            // so that it still reaches the main window.
            if (!target || target->window() != client.window())
                target = client.root();
        }
        // Progress means that this sum falls. If it doesn't within five seconds, the loop gives up
        // rather than press Esc again on something that doesn't answer.
        const int before = nav->modalCount() + nav->depth();
        QTest::keyClick(target, Qt::Key_Escape);
        if (!waitUntil([&] { return nav->modalCount() + nav->depth() < before; }, 5000))
            return;
    }
}

// The detail page's Watch Now opens the episode list.
bool languageOpenEpisodes(ComposedClient &c)
{
    if (!languagePush(
            c, QStringLiteral("/mainWrapper/animeDetail?id=a3"), QStringLiteral("animeDetail")))
        return false;
    auto *screen = languageShown<AnimeDetailScreen>(c);
    auto *watch = screen ? screen->findChild<QWidget *>(QStringLiteral("watchNow")) : nullptr;
    if (!watch || !waitUntil([watch] { return watch->isVisible(); }))
        return false;
    clickAtCentre(watch);
    return languageArrivedAt(c, QStringLiteral("animeEpisodes"));
}

// An episode's title in the list plays it.
bool languageOpenPlayer(ComposedClient &c)
{
    if (!languageOpenEpisodes(c))
        return false;
    auto *list = languageShown<EpisodesScreen>(c);
    // Guarded, since the list may rebuild and delete the title between finding it and clicking it;
    // the pointer then turns null. The search is repeated at each poll for the same reason.
    QPointer<QWidget> title;
    waitUntil([&] {
        title = list ? list->findChild<QWidget *>(QStringLiteral("episodeTitle")) : nullptr;
        return title && languageInView(title);
    });
    if (!title || !languageInView(title))
        return false;
    clickAtCentre(title);
    if (!waitUntil([&] { return c.routeName() == QLatin1String("player"); }, 8000)) {
        // A drag scroller may have held the press back past a change of the list.
        waitForAStillPage();
        // A second click is made only while the list is still the current route. If the player is
        // merely slow and has already replaced it, the click would land on something else.
        if (c.routeName() == QLatin1String("animeEpisodes") && title && languageInView(title))
            clickAtCentre(title);
    }
    return languageArrivedAt(c, QStringLiteral("player"));
}

// The first matching type decides, so ZuvoContainedButton is asked for its configured text before
// the general button case is tried. An empty result also comes from a text widget that holds
// nothing; foreignTexts then treats it like one that only paints.
QString languageKeptText(const QWidget *w)
{
    if (const auto *t = qobject_cast<const ZuvoText *>(w))
        return t->text();
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text();
    if (const auto *b = qobject_cast<const ZuvoContainedButton *>(w))
        return b->config().text.value_or(QString());
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        return b->text();
    if (const auto *e = qobject_cast<const QLineEdit *>(w))
        return e->text();
    if (const auto *e = qobject_cast<const QPlainTextEdit *>(w))
        return e->toPlainText();
    if (const auto *e = qobject_cast<const QTextEdit *>(w))
        return e->toPlainText();
    return {};
}

// ---------------------------------------------------------------------------------------------

void LanguageCheck::SetUp()
{
    // Before the start, so that what the service answers during start-up is already recorded when
    // the first screen is checked.
    observeAnswers();
    ASSERT_TRUE(client.start());
}

void LanguageCheck::observeAnswers()
{
    client.service().setAnswerObserver(
        [this](const fake::FakeRequest &, const fake::FakeResponse &response) {
            // A body that is no JSON parses to a null document, whose object is empty, so it adds
            // nothing. Values are only ever added: text loaded in one language stays excused after
            // the switch to the other.
            const QJsonDocument json = QJsonDocument::fromJson(response.body);
            languageCollectStrings(
                json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object()), served);
        });
}

QString LanguageCheck::language() const
{
    return client.root()->language();
}

// Leaves the client on the route and depth it found, with the language changed underneath. A
// failed ASSERT returns only from this method, so callers must look at HasFatalFailure before they
// go on.
void LanguageCheck::switchTo(const QString &code, const QString &where)
{
    const QString route = client.routeName();
    const int depth = client.navigator()->depth();
    ASSERT_TRUE(
        languagePush(client, QStringLiteral("/mainWrapper/settings"), QStringLiteral("settings")));
    auto *row = client.router()->currentPage()->findChild<ZuvoItemSetting *>(
        QStringLiteral("languageRow"));
    ASSERT_TRUE(row && waitUntil([row] { return row->isVisible(); }));
    clickAtCentre(row);
    // The tiles are told apart by object name: code "en" looks for "language_en".
    const QString tileName = QStringLiteral("language_") + code;
    ZuvoFlagLanguage *tile = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        tile = client.window()->findChild<ZuvoFlagLanguage *>(tileName);
        return tile && tile->isVisible();
    }));
    // The sheet rises; its tile is pressed where it comes to rest.
    languageSettle();
    clickAtCentre(tile);
    ASSERT_TRUE(waitUntil([&] { return language() == code; })) << where.toStdString();
    // The sheet must be gone before the look below, or its own texts would be read along with the
    // settings page's.
    ASSERT_TRUE(waitUntil([&] { return client.navigator()->modalCount() == 0; }));
    languageSettle();
    expectNoForeignTexts(QStringLiteral("settings, its sheet just chosen"));
    languageBackTo(client, depth);
    ASSERT_TRUE(waitUntil([&] {
        return client.navigator()->depth() == depth && client.routeName() == route;
    })) << where.toStdString();
    languageSettle();
}

// Asserts that the shell is really reached, so callers must check for a fatal failure afterwards.
void LanguageCheck::backToShell()
{
    languageBackTo(client, 1);
    // A page without a way back (the required update) is left as a restart leaves it.
    if (client.navigator()->depth() > 1 || client.navigator()->modalCount() > 0)
        wait(client.router()->go(QStringLiteral("/mainWrapper")));
    ASSERT_TRUE(waitUntil([&] {
        return client.routeName() == QLatin1String("mainWrapper")
            && client.navigator()->depth() == 1;
    })) << client.location().toStdString();
}

// Exact, case-sensitive lookup. Both sets hold simplified strings, so the text passed in has to be
// simplified as well.
bool LanguageCheck::outsideText(const QString &text) const
{
    return served.contains(text) || m_engineSaid.contains(text);
}

// With "Sky Garden" served, "Sky Garden" and "Sky G…" pass, but a bare "Sky G" does not: only an
// ellipsis excuses a part. A blank run, or a lone ellipsis, counts as served and is never
// reported.
bool LanguageCheck::servedRun(const QString &run) const
{
    QString text = run.simplified();
    const bool elided = text.endsWith(QChar(0x2026));
    if (elided)
        text.chop(1);
    if (text.isEmpty() || outsideText(text) || languagePersianInBoth().contains(text))
        return true;
    if (!elided)
        return false;
    // Cutting off the ellipsis can leave a space at the end: "Sky …" becomes "Sky ", which would
    // not match the start of "Sky-high".
    const QString start = text.trimmed();
    return std::any_of(served.cbegin(), served.cend(),
        [&](const QString &value) { return value.startsWith(start); });
}

// Finds the candidates for a value spread over several runs. Holding a run is not yet an excuse:
// foreignTexts first counts how many runs share the value.
QStringList LanguageCheck::valuesHolding(const QString &run) const
{
    QString text = run.simplified();
    const bool elided = text.endsWith(QChar(0x2026));
    if (elided)
        text.chop(1);
    if (text.isEmpty())
        return {};
    // Whole words only: a run of a wrapped or elided value starts and ends at a word's edge.
    const QString edge = QStringLiteral("[^\\p{L}\\p{N}]");
    // A word edge is demanded only where the run itself begins or ends with a letter or digit.
    // "Sky" is held by "The Sky Garden" but not by "Skyline"; "Sky…" is held by both, since an
    // ellipsis may cut a word in the middle.
    const bool openStart = !text.front().isLetterOrNumber();
    const bool openEnd = elided || !text.back().isLetterOrNumber();
    const QRegularExpression part((openStart ? QString() : QStringLiteral("(^|") + edge + u')')
        + QRegularExpression::escape(text)
        + (openEnd ? QString() : QStringLiteral("($|") + edge + u')'));
    QStringList out;
    // The plain search comes first to spare most values the costlier expression; the expression
    // then decides about the word edges.
    for (const QString &value : served)
        if (value.contains(text) && value.contains(part))
            out << value;
    return out;
}

// False for a widget that keeps no text, which sends its painted runs through the check one by
// one. True excuses all its runs at once, however they are wrapped or elided.
bool LanguageCheck::servedWidget(const QWidget *w) const
{
    const QString kept = languageKeptText(w).simplified();
    return !kept.isEmpty() && (outsideText(kept) || languagePersianInBoth().contains(kept));
}

// Returns an empty string for a run that is wholly excused, otherwise what remains once the served
// values are cut out. Example: with "Sky Garden" served, "Sky Garden: Watch" leaves " : Watch",
// and in Persian "Watch" is then reported.
QString LanguageCheck::programPart(const QString &run, const QSet<QString> &spread) const
{
    if (servedRun(run))
        return {};
    if (!spread.isEmpty()) {
        const QStringList holding = valuesHolding(run);
        if (std::any_of(holding.cbegin(), holding.cend(),
                [&](const QString &value) { return spread.contains(value); }))
            return {};
    }
    QString rest = run;
    // Longest first, since a short value could break a longer one: if "Sky" were taken out before
    // "Sky Garden", "Garden" would stay behind and look like a program word.
    QList<QString> values(served.cbegin(), served.cend());
    std::sort(values.begin(), values.end(),
        [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &value : values)
        if (value.size() > 1 && rest.contains(value))
            rest.replace(value, QStringLiteral(" "));
    return rest;
}

// The test is not symmetric: in English a Persian letter is enough, while in Persian it takes a
// Latin word of two letters that is not among the kept ones.
bool LanguageCheck::foreign(const QString &text, const QSet<QString> &spread) const
{
    const QString own = programPart(text, spread);
    return language() == QLatin1String("en") ? hasPersianLetters(own)
                                             : !languageLatinWords(own).isEmpty();
}

QStringList LanguageCheck::foreignTexts() const
{
    // Rebuilt at each look, so the error of a player that has since gone excuses nothing.
    m_engineSaid.clear();
    for (QWidget *top : QApplication::topLevelWidgets())
        for (const DesktopVideoPlayer *player : top->findChildren<DesktopVideoPlayer *>())
            if (player->state() && player->state()->playbackError())
                m_engineSaid.insert(player->state()->playbackError()->simplified());
    QStringList out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        // findChildren leaves out the widget it is called on, so the window is added by hand to
        // have its own painting read.
        widgets.prepend(top);
        for (QWidget *w : std::as_const(widgets)) {
            if (!w->isVisible())
                continue;
            QStringList shown;
            if (!servedWidget(w))
                for (const PaintedText &run : paintedTexts(w))
                    shown << run.text;
            // A widget that only paints may spread a value over several runs: wrapped into
            // lines, split into right-to-left words or into marked-up parts.
            QSet<QString> spread;
            // A value counts as spread once two runs hold it. "The Long Way Home" drawn as "The
            // Long" and "Way Home" is counted twice, and both runs are excused; a lone "Home"
            // beside unrelated runs is counted once and gets no excuse.
            if (shown.size() > 1 && languageKeptText(w).isEmpty()) {
                QHash<QString, int> runsHolding;
                for (const QString &run : std::as_const(shown))
                    for (const QString &value : valuesHolding(run))
                        ++runsHolding[value];
                for (auto it = runsHolding.cbegin(); it != runsHolding.cend(); ++it)
                    if (it.value() > 1)
                        spread.insert(it.key());
            }
            // Placeholders are added after the spread is worked out, so they don't add to its
            // counts. A field with text in it is left alone, as its placeholder is not shown.
            if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->text().isEmpty())
                shown << edit->placeholderText();
            if (auto *edit = qobject_cast<QPlainTextEdit *>(w);
                edit && edit->toPlainText().isEmpty())
                shown << edit->placeholderText();
            if (auto *edit = qobject_cast<QTextEdit *>(w); edit && edit->toPlainText().isEmpty())
                shown << edit->placeholderText();
            for (const QString &text : std::as_const(shown))
                if (foreign(text, spread))
                    out << QStringLiteral("\"%1\" in %2").arg(text, languageWidgetPath(w));
        }
    }
    // A dialog with a parent is a top-level window and also a child of its parent's window, so its
    // widgets can be visited twice.
    out.removeDuplicates();
    return out;
}

// A non-fatal expectation: the test goes on to later screens and reports their texts too.
void LanguageCheck::expectNoForeignTexts(const QString &where)
{
    const QStringList found = foreignTexts();
    EXPECT_TRUE(found.isEmpty()) << where.toStdString() << " in " << language().toStdString()
                                 << ":\n"
                                 << found.join(QLatin1Char('\n')).toStdString();
}

// Both passes end with the screen opened afresh from the shell, so texts fixed when it is built
// are checked as well as those updated in place. A stop that can't be reached is a non-fatal
// failure: this stop ends, but the calling test may continue with the next.
void LanguageCheck::checkStop(const LanguageStop &stop)
{
    for (const char *to : { "en", "fa" }) {
        const QString code = QString::fromLatin1(to);
        const QString label = stop.label + QStringLiteral(" (") + stop.route + QLatin1Char(')');
        // From the shell to the stop's screen; false once the test cannot go on.
        const auto reach = [&] {
            backToShell();
            // An ASSERT inside backToShell leaves only that method, so the failure has to be asked
            // for here.
            if (::testing::Test::HasFatalFailure())
                return false;
            if (!stop.open(client)) {
                ADD_FAILURE() << "not reached: " << label.toStdString();
                return false;
            }
            return true;
        };
        if (stop.settingsReachable) {
            if (!reach())
                return;
            switchTo(code, label);
            if (::testing::Test::HasFatalFailure())
                return;
            expectNoForeignTexts(label + QStringLiteral(", switched while open"));
        } else {
            backToShell();
            if (::testing::Test::HasFatalFailure())
                return;
            switchTo(code, QStringLiteral("the shell"));
            if (::testing::Test::HasFatalFailure())
                return;
        }
        if (!reach())
            return;
        expectNoForeignTexts(label + QStringLiteral(", opened after the switch"));
    }
}

// Opens the stop, clicks the control and accepts any of three signs that something opened: a modal
// route, one more visible window, or the panel named by `shows`.
void LanguageCheck::checkSheet(const LanguageStop &stop, const char *control, const char *shows)
{
    const QString label = stop.label + QStringLiteral(" > ") + QString::fromLatin1(control);
    backToShell();
    if (::testing::Test::HasFatalFailure())
        return;
    if (!stop.open(client)) {
        ADD_FAILURE() << "not reached: " << label.toStdString();
        return;
    }
    // Taken with the page already open, so the way back at the end closes the sheet and keeps the
    // page.
    const int depth = client.navigator()->depth();
    const QString name = QString::fromLatin1(control);
    // Cleared at each poll and guarded, since the page may rebuild its controls. If several match,
    // the last one found is clicked.
    QPointer<QWidget> found;
    waitUntil([&] {
        found = nullptr;
        for (QWidget *w : client.router()->currentPage()->findChildren<QWidget *>())
            if ((w->objectName() == name || name == QLatin1String(w->metaObject()->className()))
                && w->isVisible() && w->isEnabled() && languageInView(w))
                found = w;
        return found != nullptr;
    });
    if (!found) {
        ADD_FAILURE() << "no control: " << label.toStdString();
        return;
    }
    const auto shownWindows = [this] {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->isVisible() && w != client.window();
        return n;
    };
    // Windows already open must not pass for the sheet, so only a count above this one is taken as
    // a sign.
    const int windowsBefore = shownWindows();
    // A panel the page keeps inside itself.
    const auto shownPanel = [&]() -> QWidget * {
        if (!shows)
            return nullptr;
        for (QWidget *w : client.router()->currentPage()->findChildren<QWidget *>())
            if (w->inherits(shows) && w->isVisible())
                return w;
        return nullptr;
    };
    const auto opened = [&] {
        return waitUntil(
            [&] {
                return client.navigator()->modalCount() > 0 || shownWindows() > windowsBefore
                    || shownPanel();
            },
            8000);
    };
    clickAtCentre(found);
    bool isOpen = opened();
    // One more try once the page is still, and only if the control still exists.
    if (!isOpen) {
        waitForAStillPage();
        if (found && clickAtCentre(found))
            isOpen = opened();
    }
    if (!isOpen) {
        ADD_FAILURE() << "nothing opened: " << label.toStdString();
        return;
    }
    // Risen to where it rests, its content in.
    languageSettle();
    QTest::qWait(300);
    expectNoForeignTexts(label + QStringLiteral(", opened"));
    // An inner panel has to be closed here: it is neither a modal nor a window, so languageBackTo
    // would find the depth already right and return without pressing Esc.
    if (QWidget *panel = shownPanel()) {
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : panel, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !shownPanel(); })) << label.toStdString();
    }
    languageBackTo(client, depth);
}

} // namespace zuvo::test
