#pragma once
// The language check's means: reaching a screen as a user does, switching the language through
// the settings' language sheet, and reading what every shown widget paints for the other
// language's letters.
//
// What the service said is allowed in either language: every string value of every JSON answer
// the fake service gave in this run, in whichever language it was asked for, and the video
// engine's error texts, which the player shows as they came. A widget is the service's when the
// whole text it keeps is such a value (however it wraps, elides or splits it into runs). A run of
// a widget that only paints is the service's when it is whole words of a value that another run
// of the widget holds too (a value wrapped into lines, or painted word by word); any other run
// only when it is a whole value, or the start of one cut with an ellipsis. What is left of a run
// once every value it holds whole is taken out must not hold the other language's letters. So a
// program word is not excused because it also occurs inside something the service said.
#include "composed/composed_client.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/route_page.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <any>
#include <functional>
#include <gtest/gtest.h>

class QWidget;

namespace zuvo::test {

// How a stop brings its screen up from the signed-in shell (depth 1), by input where the program
// offers the way on the screen below, else by the location its control pushes.
struct LanguageStop
{
    QString route;
    // What the failure message calls it (a tab of the shell, say).
    QString label;
    std::function<bool(ComposedClient &)> open;
    // Whether a user can reach the settings while it shows; when not, the language is switched
    // in the shell before the screen opens.
    bool settingsReachable = true;
};

// Answers in, what they build laid out.
void languageSettle();
// Waits for the route to show, then for what it loads.
bool languageArrivedAt(ComposedClient &client, const QString &route);
bool languagePush(
    ComposedClient &client, const QString &location, const QString &route, std::any extra = {});
// Whether the widget lies wholly inside its window, where a click reaches it.
bool languageInView(const QWidget *w);
// Selects the shell's tab at `index` by a click on its side bar.
bool languageTab(ComposedClient &client, int index);
// Back by Esc to the page at `depth`, popups, dialogs and sheets closed first, as a user goes.
void languageBackTo(ComposedClient &client, int depth);

template <typename Screen> Screen *languageShown(ComposedClient &client)
{
    RoutePage *page = client.router()->currentPage();
    return page ? page->findChild<Screen *>() : nullptr;
}

// A title's detail page, then its Watch Now: the episode list.
bool languageOpenEpisodes(ComposedClient &client);
// The episode list, then the first episode's title: the player.
bool languageOpenPlayer(ComposedClient &client);

// The whole text a widget keeps, for those that keep one (labels, buttons, text fields); empty
// for widgets that only paint.
QString languageKeptText(const QWidget *w);

class LanguageCheck : public ::testing::Test
{
protected:
    void SetUp() override;

    // Records every string the fake service answers from now on.
    void observeAnswers();
    QString language() const;

    // Through the settings page over the shown screen: its language row, the tile, then back by
    // Esc. The settings page is checked while the sheet has just switched it.
    void switchTo(const QString &code, const QString &where);
    // Back to the shell's first page, as Esc takes a user there.
    void backToShell();

    // What the service or the video engine said, as drawn.
    bool outsideText(const QString &text) const;
    // Whether a run the widget paints is the service's, in either language.
    bool servedRun(const QString &run) const;
    // The values the service said of which the run is whole words.
    QStringList valuesHolding(const QString &run) const;
    // Whether the whole text the widget keeps is what the service said.
    bool servedWidget(const QWidget *w) const;
    // What a run shows of the program's own: the run with every service value it holds taken
    // out; nothing when it is the service's, or whole words of a value in `spread`, those the
    // widget shows over several runs.
    QString programPart(const QString &run, const QSet<QString> &spread) const;
    bool foreign(const QString &text, const QSet<QString> &spread) const;
    // Every foreign text a user sees now or by scrolling: what each shown widget paints, and the
    // placeholders of empty text fields.
    QStringList foreignTexts() const;
    void expectNoForeignTexts(const QString &where);

    // The stop opened, switched while open, opened again after the switch; both ways.
    void checkStop(const LanguageStop &stop);
    // The sheet opened by its control (matched by object name, else by class name) on the page
    // the stop brings up, checked, closed by Esc. `shows` names the class of a panel the page
    // shows inside itself, where the sheet is no modal route or window of its own.
    void checkSheet(const LanguageStop &stop, const char *control, const char *shows = nullptr);

    ComposedClient client;
    QSet<QString> served;

private:
    // The video engine's error texts the player shows as they came, read with each look.
    mutable QSet<QString> m_engineSaid;
};

} // namespace zuvo::test
