#pragma once
#include <QList>
#include <QPointer>
#include <QStackedWidget>

namespace zuvo {

// Notified when a page is pushed or popped; a page learns it is covered or shown again.
class RouteObserver
{
public:
    virtual ~RouteObserver() = default;
    virtual void didPush(QWidget *page, QWidget *previous)
    {
        Q_UNUSED(page)
        Q_UNUSED(previous)
    }
    virtual void didPop(QWidget *page, QWidget *previous)
    {
        Q_UNUSED(page)
        Q_UNUSED(previous)
    }
};

// The page stack of the root view: the last page is shown, the ones below it are covered.
class AppNavigator : public QStackedWidget
{
    Q_OBJECT
public:
    explicit AppNavigator(QWidget *parent = nullptr);

    void addObserver(RouteObserver *observer);
    void push(QWidget *page);
    // Replaces the whole stack with one page.
    void go(QWidget *page);
    bool canPop() const;
    void pop();
    QWidget *top() const;
    int depth() const { return m_pages.size(); }

    // An overlay route (a modal sheet): laid over the page below instead of replacing it, and
    // sized to the navigator. Observers see it pushed and popped like a page.
    void pushOverlay(QWidget *overlay);
    bool isOverlay(const QWidget *route) const { return m_overlays.contains(route); }
    // Removes that route wherever it is in the stack (popping it when it is on top).
    void removeRoute(QWidget *route);
    // The navigator around the widget, or nullptr.
    static AppNavigator *of(const QWidget *widget);

signals:
    void stackChanged();
    // A route left the stack; it is deleted later.
    void routePopped(QWidget *route);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncVisibility();

    QList<QPointer<QWidget>> m_pages;
    QList<const QWidget *> m_overlays;
    QList<RouteObserver *> m_observers;
};

} // namespace zuvo
