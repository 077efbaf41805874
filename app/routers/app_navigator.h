#pragma once
#include "core/widgets/navigation_hook.h"

#include <QList>
#include <QPointer>
#include <QStackedWidget>

namespace zuvo {

// Notified when a route is pushed or popped; a page learns it is covered or shown again.
class RouteObserver
{
public:
    virtual ~RouteObserver() = default;
    virtual void didPush(QWidget *route, QWidget *previous)
    {
        Q_UNUSED(route)
        Q_UNUSED(previous)
    }
    virtual void didPop(QWidget *route, QWidget *previous)
    {
        Q_UNUSED(route)
        Q_UNUSED(previous)
    }
};

// The route stack of the root view: pages, the last one shown and the ones below it covered, and
// above them modal routes (bottom sheets, dialogs) that cover the top page without replacing it.
class AppNavigator : public QStackedWidget, public RouteStack
{
    Q_OBJECT
public:
    explicit AppNavigator(QWidget *parent = nullptr);
    ~AppNavigator() override;

    void addObserver(RouteObserver *observer);
    void push(QWidget *page);
    // Replaces the whole stack with one page, or with these pages, the last one shown.
    void go(QWidget *page);
    void go(const QList<QWidget *> &pages);
    // Replaces the top page with this one.
    void replaceTop(QWidget *page);

    // A sheet laid over the pages, sized to the navigator, as a modal route.
    void pushOverlay(QWidget *overlay);
    // A bottom sheet or dialog living elsewhere: a modal route that ends when the widget is
    // hidden or destroyed, telling the page below that it is shown again.
    void pushModal(QWidget *modal);
    bool isOverlay(const QWidget *route) const;
    int modalCount() const { return int(m_modals.size()); }
    // Removes that route wherever it is in the stack.
    void removeRoute(QWidget *route);

    // True when a modal or more than one page is open.
    bool canPop() const override;
    // Closes the top modal, else pops the top page unless its screen guards it (it is told).
    void pop() override;
    // Pops the top page even when its screen guards it.
    void popBypassingGuard();

    QWidget *stackWidget() override { return this; }
    void pushSheet(QWidget *sheet, std::function<void()> ended) override;
    bool isSheet(const QWidget *route) const override { return isOverlay(route); }
    void removeSheet(QWidget *sheet) override { removeRoute(sheet); }
    // The top page (modals aside).
    QWidget *top() const;
    int depth() const { return int(m_pages.size()); }

    // The navigator around the widget, or nullptr.
    static AppNavigator *of(const QWidget *widget);

signals:
    void stackChanged();
    // A route left the stack; a page is deleted later.
    void routePopped(QWidget *route);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void modalGone(QObject *modal);
    void removePage(qsizetype index);
    void discardPage(QPointer<QWidget> page);
    void clearPages();

    QList<QPointer<QWidget>> m_pages;
    QList<QPointer<QWidget>> m_modals;
    QList<QWidget *> m_overlays; // modals laid over the navigator itself
    QList<RouteObserver *> m_observers;
};

} // namespace zuvo
