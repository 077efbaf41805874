// The composed client in one language shows nothing of the other but what the service said: for
// every route a user reaches, with the language switched through the settings' language sheet
// while the screen is open (under the settings page), and with the screen opened after the
// switch, both ways.
//
// What the service said is allowed in either language: every string value of every JSON answer
// the fake service gave in this run, in whichever language it was asked for. A run of painted
// text is the service's when it is such a value or whole words of one (a line of a wrapped
// description, an elided title, a word: right-to-left text is painted word by word); what is left
// of a run once every such value is taken out of it must not hold the other language's letters.
// So a program word that is also a word of something the service said passes unseen.
#include "composed/composed_client.h"
#include "composed/composed_sign_in.h"
#include "composed/control_walk.h"
#include "core/di/service_locator.h"
#include "core/network/http_client.h"
#include "core/utils/detach.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/home/home_screen.h"
#include "features/home/widgets/home_section_widgets.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/profile/bloc/profile_bloc.h"
#include "features/settings/widgets/zuvo_flag_language.h"
#include "features/settings/widgets/zuvo_item_setting.h"
#include "my_app.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "routers/route_page.h"
#include "support/fake_service/ticket_routes.h"
#include "support/painted_text.h"
#include "support/wait.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

// How a stop brings its screen up from the signed-in shell (depth 1), by input where the program
// offers the way on the screen below, else by the location its control pushes.
struct LanguageStop
{
    QString route;
    // What the failure message calls it (a tab of the shell, say).
    QString label;
    std::function<bool(ComposedClient &)> open;
};

void languageCollectNames(const QList<RouteDefinition> &routes, QStringList &out)
{
    for (const RouteDefinition &route : routes) {
        out << route.name;
        languageCollectNames(route.children, out);
    }
}

// Answers in, what they build laid out.
void languageSettle()
{
    for (int round = 0; round < 3; ++round) {
        waitUntil([] { return !HttpClient::anyRequestRunning(); });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(30);
    }
}

// Waits for the route to show, then for what it loads.
bool languageArrivedAt(ComposedClient &client, const QString &route)
{
    const bool arrived = waitUntil([&] { return client.routeName() == route; });
    languageSettle();
    return arrived;
}

bool languagePush(
    ComposedClient &client, const QString &location, const QString &route, std::any extra = {})
{
    detach(client.router()->push(location, std::move(extra)), "language check");
    return languageArrivedAt(client, route);
}

// Whether the widget lies wholly inside its window, where a click reaches it.
bool languageInView(const QWidget *w)
{
    const QRect box(w->mapTo(w->window(), QPoint()), w->size());
    return w->isVisible() && w->window()->rect().contains(box);
}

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

// Back by Esc to the page at `depth`, popups, dialogs and sheets closed first, as a user goes.
void languageBackTo(ComposedClient &client, int depth)
{
    AppNavigator *nav = client.navigator();
    for (int round = 0; round < 12; ++round) {
        waitUntil([] { return !HttpClient::anyRequestRunning(); });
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
            if (!target || target->window() != client.window())
                target = client.root();
        }
        const int before = nav->modalCount() + nav->depth();
        QTest::keyClick(target, Qt::Key_Escape);
        if (!waitUntil([&] { return nav->modalCount() + nav->depth() < before; }, 5000))
            return;
    }
}

template <typename Screen> Screen *languageShown(ComposedClient &client)
{
    RoutePage *page = client.router()->currentPage();
    return page ? page->findChild<Screen *>() : nullptr;
}

// Route names with the stops that bring them up.
QList<LanguageStop> languageStops()
{
    auto at = [](const char *route, const char *location) {
        const QString name = QString::fromLatin1(route);
        const QString where = QString::fromLatin1(location);
        return LanguageStop { name, where,
            [name, where](ComposedClient &c) { return languagePush(c, where, name); } };
    };
    auto tab = [](const char *label, int index) {
        return LanguageStop { QStringLiteral("mainWrapper"), QString::fromLatin1(label),
            [index](ComposedClient &c) { return languageTab(c, index); } };
    };
    const QString ticketId = fake::sampleConversationTickets(QDateTime::currentDateTime())
                                 .value(0)
                                 .value(QStringLiteral("id"))
                                 .toVariant()
                                 .toString();
    return {
        tab("home tab", 0),
        tab("search tab", 1),
        tab("favourites tab", 2),
        tab("profile tab", 3),
        at("animeDetail", "/mainWrapper/animeDetail?id=a3"),
        { QStringLiteral("animeEpisodes"), QStringLiteral("Watch Now of the detail page"),
            [](ComposedClient &c) {
                if (!languagePush(c, QStringLiteral("/mainWrapper/animeDetail?id=a3"),
                        QStringLiteral("animeDetail")))
                    return false;
                auto *screen = languageShown<AnimeDetailScreen>(c);
                auto *watch
                    = screen ? screen->findChild<QWidget *>(QStringLiteral("watchNow")) : nullptr;
                if (!watch || !waitUntil([watch] { return watch->isVisible(); }))
                    return false;
                clickAtCentre(watch);
                return languageArrivedAt(c, QStringLiteral("animeEpisodes"));
            } },
        at("payment", "/mainWrapper/payment"),
        at("checkoutPayment",
            "/mainWrapper/checkoutPayment?status=success&order=8812&amount=490000&plan=Yearly"),
        at("checkoutPayment", "/mainWrapper/checkoutPayment?status=failed&order=8813"),
        at("airingSchedule", "/mainWrapper/airingSchedule"),
        { QStringLiteral("homeSectionList"), QStringLiteral("View all of a home row"),
            [](ComposedClient &c) {
                if (!languageTab(c, 0))
                    return false;
                auto *home = languageShown<HomeScreen>(c);
                HomeTextLink *link = nullptr;
                waitUntil([&] {
                    if (!home || !home->loadedList())
                        return false;
                    for (auto *row : home->findChildren<HomeAnimeHorizontalSection *>())
                        if (row->viewAllLink())
                            link = row->viewAllLink();
                    return link != nullptr;
                });
                if (!link)
                    return false;
                // Scrolled to by the list's scroll bar, as a user drags it.
                QScrollBar *bar = home->loadedList()->scrollView()->verticalScrollBar();
                for (int step = 0; step < 200 && !languageInView(link); ++step) {
                    bar->setValue(bar->value() + 40);
                    QTest::qWait(10);
                }
                languageSettle();
                clickAtCentre(link);
                return languageArrivedAt(c, QStringLiteral("homeSectionList"));
            } },
        at("genreSearch", "/mainWrapper/genreSearch?genreId=1&genreLabel=Action"),
        { QStringLiteral("profileDetails"), QStringLiteral("the profile's user card"),
            [](ComposedClient &c) {
                // What the profile tab's user card pushes: the shared holder's user, which the
                // tab loads.
                if (!languageTab(c, 3))
                    return false;
                const auto holder = sl().get<ProfileBloc>();
                if (!waitUntil([&] { return holder->state().user.has_value(); }))
                    return false;
                return languagePush(c, AppRouters::profileDetailsRouter().path,
                    QStringLiteral("profileDetails"), std::any(*holder->state().user));
            } },
        at("settings", "/mainWrapper/settings"),
        at("support", "/mainWrapper/support"),
        at("tickets", "/mainWrapper/tickets"),
        at("ticketsCreate", "/mainWrapper/tickets/create"),
        { QStringLiteral("ticketDetail"), QStringLiteral("a ticket of the list"),
            [ticketId](ComposedClient &c) {
                return languagePush(c, QStringLiteral("/mainWrapper/tickets/") + ticketId,
                    QStringLiteral("ticketDetail"));
            } },
        at("download", "/download?title=Sky&jsonPlayer="),
        at("downloadLocalAnime", "/downloadLocalAnime"),
        at("downloadLocalAnimeDetail", "/downloadLocalAnimeDetail?animeId=a3&title=Sky"),
    };
}

// Routes this check does not open, each with its reason.
QHash<QString, QString> languageSkippedRoutes()
{
    return {
        { QStringLiteral("/"),
            QStringLiteral("the splash hands over by itself at start-up, before any switch") },
        { QStringLiteral("login"), QStringLiteral("checked by the guest's test below") },
        { QStringLiteral("forceUpdate"), QStringLiteral("checked by the guest's test below") },
        { QStringLiteral("profileCompletion"),
            QStringLiteral("only an account with an incomplete profile lands there, and the guard "
                           "keeps it there: checked opened in each language below") },
        { QStringLiteral("player"),
            QStringLiteral("plays on the video engine, which needs a display with OpenGL") },
    };
}

// A sheet, dialog or menu of a route, opened by its control (matched by object name, else by
// class name) on the page the stop of that label brings up.
struct LanguageSheet
{
    const char *stop;
    const char *control;
};

const QList<LanguageSheet> &languageSheets()
{
    static const QList<LanguageSheet> sheets = {
        { "search tab", "searchFilterButton" },
        { "/mainWrapper/animeDetail?id=a3", "detailShare" },
        { "/mainWrapper/settings", "languageRow" },
        { "/mainWrapper/settings", "qualityRow" },
        { "/mainWrapper/settings", "serverRow" },
        { "the profile's user card", "profileChangePassword" },
        { "a ticket of the list", "zuvo::TicketTextAction" },
    };
    return sheets;
}

// Words the Persian texts keep in Latin letters: the points' unit, the subscription's name and
// the language sheet's English, named in its own language.
const QSet<QString> &languageLatinInPersian()
{
    static const QSet<QString> words
        = { QStringLiteral("XP"), QStringLiteral("Premium"), QStringLiteral("English") };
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

bool languageHasArabicLetters(const QString &text)
{
    for (const QChar c : text)
        if (c.script() == QChar::Script_Arabic && c.isLetter())
            return true;
    return false;
}

// Latin words of two letters or more, other than those the Persian texts keep.
QStringList languageLatinWords(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList out;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QString found = it.next().captured();
        if (!languageLatinInPersian().contains(found))
            out << found;
    }
    return out;
}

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

class LanguageCheck : public ::testing::Test
{
protected:
    void SetUp() override
    {
        client.service().setAnswerObserver(
            [this](const fake::FakeRequest &, const fake::FakeResponse &response) {
                const QJsonDocument json = QJsonDocument::fromJson(response.body);
                languageCollectStrings(
                    json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object()), served);
            });
        ASSERT_TRUE(client.start());
    }

    QString language() const { return client.root()->language(); }

    // Through the settings page over the shown screen: its language row, the tile, then back by
    // Esc. The settings page is checked while the sheet has just switched it.
    void switchTo(const QString &code, const QString &where)
    {
        const QString route = client.routeName();
        const int depth = client.navigator()->depth();
        ASSERT_TRUE(languagePush(
            client, QStringLiteral("/mainWrapper/settings"), QStringLiteral("settings")));
        auto *row = client.router()->currentPage()->findChild<ZuvoItemSetting *>(
            QStringLiteral("languageRow"));
        ASSERT_TRUE(row && waitUntil([row] { return row->isVisible(); }));
        clickAtCentre(row);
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
        ASSERT_TRUE(waitUntil([&] { return client.navigator()->modalCount() == 0; }));
        languageSettle();
        expectNoForeignTexts(QStringLiteral("settings, its sheet just chosen"));
        languageBackTo(client, depth);
        ASSERT_TRUE(waitUntil([&] {
            return client.navigator()->depth() == depth && client.routeName() == route;
        })) << where.toStdString();
        languageSettle();
    }

    // Back to the shell's first page, as Esc takes a user there.
    void backToShell()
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

    bool allowedInEitherLanguage(const QString &run) const
    {
        QString text = run.simplified();
        const bool elided = text.endsWith(QChar(0x2026));
        if (elided)
            text.chop(1);
        if (text.isEmpty() || served.contains(text))
            return true;
        for (const QString &both : languagePersianInBoth())
            if (both.contains(text))
                return true;
        // Whole words only: a run of a wrapped or elided value starts and ends at a word's edge.
        const QString edge = QStringLiteral("[^\\p{L}\\p{N}]");
        const bool openStart = !text.front().isLetterOrNumber();
        const bool openEnd = elided || !text.back().isLetterOrNumber();
        const QRegularExpression part((openStart ? QString() : QStringLiteral("(^|") + edge + u')')
            + QRegularExpression::escape(text)
            + (openEnd ? QString() : QStringLiteral("($|") + edge + u')'));
        for (const QString &value : served)
            if (value.contains(text) && value.contains(part))
                return true;
        return false;
    }

    // What a run shows of the program's own: the run with every service text taken out.
    QString programPart(const QString &run) const
    {
        if (allowedInEitherLanguage(run))
            return {};
        QString rest = run;
        QList<QString> values(served.cbegin(), served.cend());
        std::sort(values.begin(), values.end(),
            [](const QString &a, const QString &b) { return a.size() > b.size(); });
        for (const QString &value : values)
            if (value.size() > 1 && rest.contains(value))
                rest.replace(value, QStringLiteral(" "));
        return rest;
    }

    bool foreign(const QString &text) const
    {
        const QString own = programPart(text);
        return language() == QLatin1String("en") ? languageHasArabicLetters(own)
                                                 : !languageLatinWords(own).isEmpty();
    }

    static QString languageWidgetPath(const QWidget *w)
    {
        QStringList names;
        for (; w && names.size() < 4; w = w->parentWidget())
            names.prepend(QString::fromLatin1(w->metaObject()->className())
                + (w->objectName().isEmpty() ? QString() : QLatin1Char('#') + w->objectName()));
        return names.join(QLatin1Char('/'));
    }

    // Every text a user sees now or by scrolling: what each shown widget paints, and the
    // placeholders of empty text fields.
    QStringList foreignTexts() const
    {
        QStringList out;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            QList<QWidget *> widgets = top->findChildren<QWidget *>();
            widgets.prepend(top);
            for (QWidget *w : std::as_const(widgets)) {
                if (!w->isVisible())
                    continue;
                QStringList shown;
                for (const PaintedText &run : paintedTexts(w))
                    shown << run.text;
                if (auto *edit = qobject_cast<QLineEdit *>(w); edit && edit->text().isEmpty())
                    shown << edit->placeholderText();
                if (auto *edit = qobject_cast<QPlainTextEdit *>(w);
                    edit && edit->toPlainText().isEmpty())
                    shown << edit->placeholderText();
                if (auto *edit = qobject_cast<QTextEdit *>(w);
                    edit && edit->toPlainText().isEmpty())
                    shown << edit->placeholderText();
                for (const QString &text : std::as_const(shown))
                    if (foreign(text))
                        out << QStringLiteral("\"%1\" in %2").arg(text, languageWidgetPath(w));
            }
        }
        out.removeDuplicates();
        return out;
    }

    void expectNoForeignTexts(const QString &where)
    {
        const QStringList found = foreignTexts();
        EXPECT_TRUE(found.isEmpty())
            << where.toStdString() << " in " << language().toStdString() << ":\n"
            << found.join(QLatin1Char('\n')).toStdString();
    }

    // The stop opened, switched while open, opened again after the switch; both ways.
    void checkStop(const LanguageStop &stop)
    {
        for (const char *to : { "en", "fa" }) {
            const QString code = QString::fromLatin1(to);
            const QString label = stop.label + QStringLiteral(" (") + stop.route + QLatin1Char(')');
            // From the shell to the stop's screen; false once the test cannot go on.
            const auto reach = [&] {
                backToShell();
                if (::testing::Test::HasFatalFailure())
                    return false;
                if (!stop.open(client)) {
                    ADD_FAILURE() << "not reached: " << label.toStdString();
                    return false;
                }
                return true;
            };
            if (!reach())
                return;
            switchTo(code, label);
            if (::testing::Test::HasFatalFailure())
                return;
            expectNoForeignTexts(label + QStringLiteral(", switched while open"));
            if (!reach())
                return;
            expectNoForeignTexts(label + QStringLiteral(", opened after the switch"));
        }
    }

    // The sheet opened from its stop's page, checked, closed by Esc.
    void checkSheet(const LanguageStop &stop, const LanguageSheet &sheet)
    {
        const QString label
            = stop.label + QStringLiteral(" > ") + QString::fromLatin1(sheet.control);
        backToShell();
        if (::testing::Test::HasFatalFailure())
            return;
        if (!stop.open(client)) {
            ADD_FAILURE() << "not reached: " << label.toStdString();
            return;
        }
        const int depth = client.navigator()->depth();
        const QString name = QString::fromLatin1(sheet.control);
        QPointer<QWidget> control;
        waitUntil([&] {
            control = nullptr;
            for (QWidget *w : client.router()->currentPage()->findChildren<QWidget *>())
                if ((w->objectName() == name || name == QLatin1String(w->metaObject()->className()))
                    && w->isVisible() && w->isEnabled() && languageInView(w))
                    control = w;
            return control != nullptr;
        });
        if (!control) {
            ADD_FAILURE() << "no control: " << label.toStdString();
            return;
        }
        const auto shownWindows = [this] {
            int n = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                n += w->isVisible() && w != client.window();
            return n;
        };
        const int windowsBefore = shownWindows();
        const auto opened = [&] {
            return waitUntil([&] {
                return client.navigator()->modalCount() > 0 || shownWindows() > windowsBefore;
            }, 8000);
        };
        clickAtCentre(control);
        bool isOpen = opened();
        if (!isOpen) {
            waitForAStillPage();
            if (control && clickAtCentre(control))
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
        languageBackTo(client, depth);
    }

    ComposedClient client;
    QSet<QString> served;
};

TEST(LanguageCheckRoutes, EveryRouteOfTheTableIsCheckedOrSkippedWithAReason)
{
    QStringList names;
    languageCollectNames(AppRouters::routes(), names);
    QSet<QString> stopped;
    for (const LanguageStop &stop : languageStops())
        stopped.insert(stop.route);
    const QHash<QString, QString> skipped = languageSkippedRoutes();
    for (const QString &name : names)
        EXPECT_TRUE(stopped.contains(name) != skipped.contains(name)) << name.toStdString();
    for (const QString &name : stopped)
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
}

TEST_F(LanguageCheck, EveryScreenOfTheSignedInClientShowsOnlyItsLanguage)
{
    signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    if (HasFatalFailure())
        return;
    for (const LanguageStop &stop : languageStops()) {
        checkStop(stop);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(LanguageCheck, EverySheetOpenedAfterASwitchShowsOnlyItsLanguage)
{
    signIn(client, QStringLiteral("demo"), QStringLiteral("Demo1234!"));
    if (HasFatalFailure())
        return;
    const QList<LanguageStop> stops = languageStops();
    for (const char *to : { "en", "fa" }) {
        switchTo(QString::fromLatin1(to), QStringLiteral("the shell"));
        if (HasFatalFailure())
            return;
        for (const LanguageSheet &sheet : languageSheets()) {
            const auto stop = std::find_if(stops.cbegin(), stops.cend(),
                [&](const LanguageStop &s) { return s.label == QLatin1String(sheet.stop); });
            ASSERT_NE(stop, stops.cend()) << sheet.stop;
            checkSheet(*stop, sheet);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F(LanguageCheck, TheGuestsScreensShowOnlyTheirLanguage)
{
    ASSERT_TRUE(waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); }));
    const QList<LanguageStop> stops {
        { QStringLiteral("login"), QStringLiteral("sign-in"),
            [](ComposedClient &c) {
                return languagePush(c, QStringLiteral("/login"), QStringLiteral("login"));
            } },
        { QStringLiteral("forceUpdate"), QStringLiteral("required update"),
            [](ComposedClient &c) {
                return languagePush(
                    c, QStringLiteral("/forceUpdate"), QStringLiteral("forceUpdate"));
            } },
        { QStringLiteral("mainWrapper"), QStringLiteral("guest's profile tab"),
            [](ComposedClient &c) { return languageTab(c, 3); } },
    };
    for (const LanguageStop &stop : stops) {
        checkStop(stop);
        if (HasFatalFailure())
            return;
    }
}

// An account with an incomplete profile lands on its completion step in the language chosen
// before the sign-in; the guard keeps the settings out of reach until it is done.
class LanguageCheckCompletion : public LanguageCheck,
                                public ::testing::WithParamInterface<const char *>
{
};

TEST_P(LanguageCheckCompletion, TheProfileCompletionStepShowsOnlyItsLanguage)
{
    const QString code = QString::fromLatin1(GetParam());
    ASSERT_TRUE(waitUntil([&] { return client.routeName() == QLatin1String("mainWrapper"); }));
    switchTo(code, QStringLiteral("the guest's shell"));
    if (HasFatalFailure())
        return;
    signIn(client, QStringLiteral("newcomer"), QStringLiteral("Welcome1!"),
        QStringLiteral("profileCompletion"));
    if (HasFatalFailure())
        return;
    languageSettle();
    expectNoForeignTexts(QStringLiteral("profile completion, opened after the switch"));
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageCheckCompletion, ::testing::Values("en", "fa"));

} // namespace
} // namespace zuvo::test
