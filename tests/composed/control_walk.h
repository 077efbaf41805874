#pragma once
// Presses every control a user can press on the shown screen, once, and tells which did nothing
// a user could see or the service could hear. Controls below the first screen come into view as
// a user brings them: by the mouse wheel.
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace zuvo::test {

class ComposedClient;

// What a press changed; empty when nothing.
struct WalkSnapshot
{
    QString location;
    int depth = 0;
    int modals = 0;
    qsizetype requests = 0;
    qsizetype launched = 0;
    QString clipboard;
    QStringList windows;
    Qt::WindowStates windowState;
    QPointer<QWidget> focus;
    QHash<const QWidget *, QString> widgets;
};

struct WalkScreen
{
    QString name;
    // Brings the screen back after a press took the user elsewhere (a tab, say), by input.
    std::function<void()> reenter;
    // Controls (by the key the walk gives them) not pressed here, each with its reason.
    QHash<QString, QString> notPressed;
    // Controls allowed to do nothing visible here, each with its reason.
    QHash<QString, QString> mayDoNothing;
};

struct WalkReport
{
    QStringList pressed;
    QStringList dead;
    QStringList notes;
};

class ControlWalk
{
public:
    explicit ControlWalk(ComposedClient &client);

    WalkReport pressAll(const WalkScreen &screen);
    // Told after each press, before the walk goes back: where a press led is walked from here.
    std::function<void(WalkReport &report, const QString &effect)> onPressed;

    // Every control a user can reach on the shown window: visible, enabled, on top at its centre.
    QList<QWidget *> pressables() const;
    static QString keyOf(const QWidget *control);
    WalkSnapshot snapshot() const;
    // The change from `before` to now, outside the widgets that change on their own.
    QString effectSince(const WalkSnapshot &before) const;
    // Closes popups, dialogs and sheets by Esc and goes back to the location by Esc, then by the
    // router when a press replaced the stack.
    void returnTo(const QString &location, int depth, int modals);

private:
    QStringList visibleWindows() const;
    void observeNoise();
    void pressEscape();
    // Turns the wheel over the largest list of the shown screen that goes further down; false
    // when none does.
    bool scrollFurther();

    ComposedClient &m_client;
    QSet<const QWidget *> m_noisy;
    // Lists the wheel no longer moves.
    QSet<const QWidget *> m_scrolledToEnd;
};

// Moves the pointer to the control's centre on its shown window and clicks there; false when the
// control went while the pointer moved.
bool clickAtCentre(const QWidget *control);

// Waits until no request runs and no drag scroller moves or holds a press. A drag scroller holds
// a press back and replays it; a click whose replay raced the page's own changes is lost, so a
// press that did nothing is tried once more on a page that stands still.
void waitForAStillPage();

} // namespace zuvo::test
