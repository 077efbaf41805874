#include "composed/control_walk.h"

#include "composed/composed_client.h"
#include "core/network/http_client.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_switch.h"
#include "core/widgets/zuvo_text.h"
#include "features/home/widgets/home_section_widgets.h"
#include "features/main_wrapper/main_wrapper_screen.h"
#include "features/player/widgets/desktop_player_chrome.h"
#include "my_app.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "support/click_in_window.h"
#include "support/wait.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QScroller>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWindow>

namespace zuvo::test {

namespace {

// Requests a press may have caused. Pictures load as they scroll into view or finish late, so a
// picture fetch is no control's effect.
QStringList walkRequestsBy(const fake::FakeService &service)
{
    QStringList paths;
    for (const fake::FakeRequest &request : service.requests())
        if (!request.path.startsWith(QLatin1String("/images/")))
            paths << request.path;
    return paths;
}

// How long a press may take to show its effect on a loaded machine.
constexpr int kWalkEffectMs = 8000;
// How long a control allowed to do nothing is watched anyway.
constexpr int kWalkIdleMs = 800;
// Wheel turns per screen, three notches each: the longest page comes to its end well before.
constexpr int kWalkScrollTurns = 60;

QString walkLabelOf(const QWidget *control)
{
    if (const auto *b = qobject_cast<const ZuvoContainedButton *>(control)) {
        const auto &c = b->config();
        return c.text.value_or(c.startIcon.isEmpty() ? c.endIcon : c.startIcon);
    }
    if (const auto *b = qobject_cast<const ZuvoIconButton *>(control))
        return b->config().svgAsset.section(QLatin1Char('/'), -1);
    if (const auto *b = qobject_cast<const QAbstractButton *>(control))
        return b->text();
    if (const auto *item = qobject_cast<const SideNavItem *>(control))
        return item->label();
    return {};
}

// The state a user sees in one widget, without its place (which animations move).
QString walkEntryOf(const QWidget *w)
{
    QString entry = QString::fromLatin1(w->metaObject()->className());
    if (const auto *t = qobject_cast<const ZuvoText *>(w))
        entry += QLatin1Char(' ') + t->text();
    else if (const auto *l = qobject_cast<const QLabel *>(w))
        entry += QLatin1Char(' ') + l->text();
    else if (const auto *e = qobject_cast<const QLineEdit *>(w))
        entry += QLatin1Char(' ') + e->text();
    else if (const auto *p = qobject_cast<const QPlainTextEdit *>(w))
        entry += QLatin1Char(' ') + p->toPlainText();
    else if (const auto *s = qobject_cast<const ZuvoSwitch *>(w))
        entry += s->isOn() ? QStringLiteral(" on") : QStringLiteral(" off");
    else if (const auto *b = qobject_cast<const ZuvoContainedButton *>(w))
        entry += QLatin1Char(' ') + b->config().text.value_or(QString())
            + QString::number(int(b->config().status));
    else if (const auto *item = qobject_cast<const SideNavItem *>(w))
        entry += item->isSelected() ? QStringLiteral(" selected") : QString();
    else if (const auto *c = qobject_cast<const ChromeButton *>(w))
        entry += QLatin1Char(' ') + c->asset() + QString::number(int(c->glyph()));
    if (const auto *b = qobject_cast<const QAbstractButton *>(w))
        entry += QLatin1Char(' ') + b->text() + (b->isChecked() ? QStringLiteral(" checked") : QString());
    // A scrolled list shows other content, though its widgets all stay visible.
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(w))
        entry += QStringLiteral(" at %1,%2").arg(area->horizontalScrollBar()->value())
                     .arg(area->verticalScrollBar()->value());
    return entry;
}

// The reason listed for the key, or for a prefix of it.
QString walkReasonFor(const QHash<QString, QString> &reasons, const QString &key)
{
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it)
        if (key.startsWith(it.key()))
            return it.value();
    return {};
}

// The back control of a screen's app bar, or of the player's chrome. Leaving runs on after the
// press shows its first effect (the player stops and reports first), so it is pressed last.
bool isBackControl(const QWidget *w)
{
    if (qobject_cast<const ChromeButton *>(w))
        return w->objectName() == QLatin1String("back");
    return qobject_cast<const ZuvoIconButton *>(w) && qobject_cast<ZuvoAppBar *>(w->parentWidget());
}

bool walkIsTextInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

} // namespace

bool clickAtCentre(const QWidget *control)
{
    // Moving the pointer runs the event loop: a load that lands then may rebuild the page and take
    // the control with it.
    const QPointer<const QWidget> alive(control);
    QTest::mouseMove(control->window()->windowHandle(), pointInWindow(control));
    if (!alive)
        return false;
    clickInWindow(control);
    return true;
}

namespace {

// No request runs and no drag scroller moves or holds a press; what a finished load posts has run.
void walkWaitForLoads()
{
    (void)waitUntil(
        [] {
            if (HttpClient::anyRequestRunning())
                return false;
            for (QScroller *scroller : QScroller::activeScrollers())
                if (scroller->state() != QScroller::Inactive)
                    return false;
            return true;
        },
        kWalkEffectMs);
    QTest::qWait(50);
}

} // namespace

void waitForAStillPage()
{
    walkWaitForLoads();
    QTest::qWait(kWalkIdleMs);
}

ControlWalk::ControlWalk(ComposedClient &client) : m_client(client) { }

QList<QWidget *> ControlWalk::pressables() const
{
    QList<QWidget *> out;
    QWidget *top = m_client.window();
    for (QWidget *w : top->findChildren<QWidget *>()) {
        if (!w->isVisible() || !w->isEnabled())
            continue;
        const bool button = qobject_cast<QAbstractButton *>(w);
        const bool pointing = w->testAttribute(Qt::WA_SetCursor)
            && w->cursor().shape() == Qt::PointingHandCursor;
        if (!button && !pointing)
            continue;
        // Shown disabled or busy: it ignores taps, as the user sees.
        if (const auto *b = qobject_cast<const ZuvoContainedButton *>(w);
            b && b->config().status != ZuvoContainedStatus::Default)
            continue;
        const QPoint centre = w->mapTo(top, w->rect().center());
        if (!top->rect().contains(centre) || w->visibleRegion().isEmpty())
            continue;
        QWidget *hit = top->childAt(centre);
        if (!hit || (hit != w && !w->isAncestorOf(hit)))
            continue;
        out << w;
    }
    return out;
}

QString ControlWalk::keyOf(const QWidget *control)
{
    // Buttons by their label; rows, cards and chips once per kind.
    QString key = QString::fromLatin1(control->metaObject()->className());
    if (!control->objectName().isEmpty())
        key += QLatin1Char('#') + control->objectName();
    QString label = walkLabelOf(control);
    // The home page's "view all" links read alike: told apart by their order on the page.
    if (const auto *link = qobject_cast<const HomeTextLink *>(control)) {
        const auto links = control->window()->findChildren<HomeTextLink *>();
        label = link->text() + QLatin1Char(' ') + QString::number(links.indexOf(link));
    }
    if (!label.isEmpty())
        key += QStringLiteral(" \"") + label + QLatin1Char('"');
    return key;
}

QStringList ControlWalk::visibleWindows() const
{
    QStringList out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != m_client.window())
            out << QString::fromLatin1(w->metaObject()->className());
    out.sort();
    return out;
}

WalkSnapshot ControlWalk::snapshot() const
{
    WalkSnapshot s;
    s.location = m_client.location();
    if (AppNavigator *nav = m_client.navigator()) {
        s.depth = nav->depth();
        s.modals = nav->modalCount();
    }
    s.requests = walkRequestsBy(m_client.service()).size();
    s.launched = m_client.launched().size();
    s.clipboard = QApplication::clipboard()->text();
    s.windows = visibleWindows();
    s.windowState = m_client.window()->windowState();
    s.focus = QApplication::focusWidget();
    for (QWidget *w : m_client.window()->findChildren<QWidget *>())
        if (w->isVisible() && !m_noisy.contains(w))
            s.widgets.insert(w, walkEntryOf(w));
    return s;
}

QString ControlWalk::effectSince(const WalkSnapshot &before) const
{
    const WalkSnapshot now = snapshot();
    if (now.location != before.location)
        return QStringLiteral("route ") + now.location;
    if (now.depth != before.depth)
        return QStringLiteral("page stack");
    if (now.modals != before.modals)
        return QStringLiteral("sheet");
    if (now.windows != before.windows)
        return QStringLiteral("window ") + now.windows.join(QLatin1Char(','));
    if (now.windowState != before.windowState)
        return QStringLiteral("window state");
    if (now.requests != before.requests)
        return QStringLiteral("request ") + walkRequestsBy(m_client.service()).last();
    if (now.launched != before.launched)
        return QStringLiteral("browser ") + m_client.launched().last();
    if (now.clipboard != before.clipboard)
        return QStringLiteral("clipboard");
    if (now.focus != before.focus && now.focus && walkIsTextInput(now.focus))
        return QStringLiteral("text input focused");
    for (auto it = now.widgets.cbegin(); it != now.widgets.cend(); ++it) {
        const auto was = before.widgets.constFind(it.key());
        if (was == before.widgets.cend())
            return QStringLiteral("shown ") + it.value().left(60);
        if (was.value() != it.value())
            return QStringLiteral("changed ") + it.value().left(60);
    }
    for (auto it = before.widgets.cbegin(); it != before.widgets.cend(); ++it)
        if (!now.widgets.contains(it.key()))
            return QStringLiteral("hidden ") + it.value().left(60);
    return {};
}

void ControlWalk::observeNoise()
{
    // Widgets that change with nobody pressing anything (tickers, carousels, countdowns).
    const WalkSnapshot first = snapshot();
    QTest::qWait(kWalkIdleMs);
    const WalkSnapshot second = snapshot();
    for (auto it = second.widgets.cbegin(); it != second.widgets.cend(); ++it)
        if (first.widgets.value(it.key()) != it.value())
            m_noisy.insert(it.key());
}

void ControlWalk::pressEscape()
{
    // The back key does nothing while a text field has the keys, as a user would click away.
    if (QWidget *focus = QApplication::focusWidget(); focus && walkIsTextInput(focus))
        focus->clearFocus();
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != m_client.window())
        target = m_client.root();
    QTest::keyClick(target, Qt::Key_Escape);
}

bool ControlWalk::scrollFurther()
{
    QAbstractScrollArea *largest = nullptr;
    int largestSize = 0;
    for (QAbstractScrollArea *area : m_client.window()->findChildren<QAbstractScrollArea *>()) {
        const QScrollBar *bar = area->verticalScrollBar();
        if (!area->isVisible() || walkIsTextInput(area) || qobject_cast<QTextEdit *>(area)
            || bar->value() >= bar->maximum() || m_scrolledToEnd.contains(area)
            || !receivesClicksAtCentre(area->viewport()))
            continue;
        const int size = area->viewport()->width() * area->viewport()->height();
        if (size > largestSize) {
            largest = area;
            largestSize = size;
        }
    }
    if (!largest)
        return false;
    const int before = largest->verticalScrollBar()->value();
    QPointer<QAbstractScrollArea> scrolled(largest);
    wheelInWindow(largest->viewport(), {}, -3 * 120);
    // What comes into view builds and loads before the next press is judged; the list may go
    // meanwhile (a player that gives up leaves its route).
    QTest::qWait(100);
    waitUntil([] { return !HttpClient::anyRequestRunning(); });
    if (scrolled && scrolled->verticalScrollBar()->value() == before)
        m_scrolledToEnd.insert(scrolled);
    return true;
}

void ControlWalk::returnTo(const QString &location, int depth, int modals)
{
    for (int round = 0; round < 12; ++round) {
        waitUntil([] { return !HttpClient::anyRequestRunning(); });
        if (QWidget *popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup, Qt::Key_Escape);
            waitUntil([popup] { return QApplication::activePopupWidget() != popup; });
            continue;
        }
        QWidget *dialog = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != m_client.window() && !w->inherits("QMenu"))
                dialog = w;
        if (dialog) {
            QWidget *focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
            QTest::keyClick(focus, Qt::Key_Escape);
            waitUntil([dialog] { return !dialog->isVisible(); });
            continue;
        }
        AppNavigator *nav = m_client.navigator();
        if (!nav)
            return;
        if (nav->modalCount() > modals || nav->depth() > depth) {
            const int before = nav->modalCount() + nav->depth();
            pressEscape();
            if (!waitUntil([&] { return nav->modalCount() + nav->depth() < before; }, 5000)) {
                // Recorded by the caller: a sheet that Esc does not close.
                nav->pop();
            }
            continue;
        }
        break;
    }
    waitUntil([] { return !HttpClient::anyRequestRunning(); });
    if (m_client.location() != location) {
        // The press replaced the stack (a sign-out, a replacement): back by the router.
        wait(m_client.router()->push(location));
        waitUntil([&] { return m_client.location() == location; });
    }
    QApplication::processEvents();
}

WalkReport ControlWalk::pressAll(const WalkScreen &screen)
{
    WalkReport report;
    m_noisy.clear();
    waitUntil([] { return !HttpClient::anyRequestRunning(); });
    observeNoise();
    const QString home = m_client.location();
    const int depth = m_client.navigator()->depth();
    const int modals = m_client.navigator()->modalCount();
    QSet<QString> done;
    m_scrolledToEnd.clear();
    int scrolls = 0;
    for (int guard = 0; guard < 400 + kWalkScrollTurns; ++guard) {
        // The screen's own controls first, then the shell's tabs (a tab's controls are walked
        // once it shows), and the way back last: it ends the screen's walk.
        // A load still landing from the last press would pass for the next press's effect, and
        // the controls it brings or takes away are chosen from once it has landed.
        walkWaitForLoads();
        QWidget *next = nullptr;
        QString key;
        int nextRank = 3;
        for (QWidget *w : pressables()) {
            const QString k = keyOf(w);
            if (done.contains(k))
                continue;
            const int rank = isBackControl(w) ? 2 : qobject_cast<SideNavItem *>(w) ? 1 : 0;
            if (rank < nextRank) {
                next = w;
                key = k;
                nextRank = rank;
            }
        }
        // The screen's own controls below the first screen come before its tabs and way back.
        if ((!next || nextRank > 0) && scrolls < kWalkScrollTurns && scrollFurther()) {
            ++scrolls;
            continue;
        }
        if (!next)
            break;
        done.insert(key);
        if (const QString reason = walkReasonFor(screen.notPressed, key); !reason.isEmpty()) {
            report.notes << screen.name + QStringLiteral(": not pressed ") + key
                    + QStringLiteral(" (") + reason + QLatin1Char(')');
            continue;
        }
        const bool back = nextRank == 2;
        const bool mayIdle = !walkReasonFor(screen.mayDoNothing, key).isEmpty();
        const auto pressFor = [&](QWidget *control, int ms) {
            const WalkSnapshot before = snapshot();
            if (!clickAtCentre(control))
                return QString();
            QString effect;
            waitUntil(
                [&] {
                    effect = effectSince(before);
                    return !effect.isEmpty();
                },
                ms);
            return effect;
        };
        QString effect = pressFor(next, mayIdle ? kWalkIdleMs : kWalkEffectMs);
        if (effect.isEmpty() && !mayIdle) {
            waitForAStillPage();
            QWidget *again = nullptr;
            for (QWidget *w : pressables())
                if (keyOf(w) == key)
                    again = w;
            if (again) {
                effect = pressFor(again, kWalkEffectMs);
                if (!effect.isEmpty())
                    report.notes << screen.name + QStringLiteral(": ") + key
                            + QStringLiteral(" worked on a second press");
            }
        }
        report.pressed << screen.name + QStringLiteral(": ") + key + QStringLiteral(" -> ")
                + (effect.isEmpty() ? QStringLiteral("nothing") : effect);
        if (effect.isEmpty() && !mayIdle)
            report.dead << screen.name + QStringLiteral(": ") + key;
        if (back && !effect.isEmpty())
            break;

        // A menu: each entry once, the menu opened again by the same control.
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            const QList<QAction *> actions = menu->actions();
            for (int i = 0; i < actions.size(); ++i) {
                returnTo(home, depth, modals);
                if (screen.reenter)
                    screen.reenter();
                QWidget *again = nullptr;
                for (QWidget *w : pressables())
                    if (keyOf(w) == key)
                        again = w;
                if (!again)
                    break;
                const WalkSnapshot beforeEntry = snapshot();
                clickAtCentre(again);
                if (!waitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }))
                    break;
                auto *shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                QAction *action = shown->actions().value(i);
                if (!action || action->isSeparator() || !action->isEnabled())
                    continue;
                // The menu and its entries go once it closes.
                const QString entryKey = key + QStringLiteral(" > ") + action->text();
                QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    shown->actionGeometry(action).center());
                QString entryEffect;
                waitUntil(
                    [&] {
                        if (QApplication::activePopupWidget())
                            return false;
                        entryEffect = effectSince(beforeEntry);
                        return !entryEffect.isEmpty();
                    },
                    kWalkEffectMs);
                report.pressed << screen.name + QStringLiteral(": ") + entryKey + QStringLiteral(" -> ")
                        + (entryEffect.isEmpty() ? QStringLiteral("nothing") : entryEffect);
                if (entryEffect.isEmpty() && walkReasonFor(screen.mayDoNothing, entryKey).isEmpty())
                    report.dead << screen.name + QStringLiteral(": ") + entryKey;
            }
        }
        if (onPressed) {
            const QSet<const QWidget *> noisy = m_noisy;
            onPressed(report, effect);
            m_noisy = noisy;
        }
        returnTo(home, depth, modals);
        if (screen.reenter)
            screen.reenter();
    }
    return report;
}

} // namespace zuvo::test
