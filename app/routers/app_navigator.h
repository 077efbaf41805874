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
    virtual void didPush(QWidget *page, QWidget *previous) { Q_UNUSED(page) Q_UNUSED(previous) }
    virtual void didPop(QWidget *page, QWidget *previous) { Q_UNUSED(page) Q_UNUSED(previous) }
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

signals:
    void stackChanged();

private:
    QList<QPointer<QWidget>> m_pages;
    QList<RouteObserver *> m_observers;
};

} // namespace zuvo
