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
    // Replaces the whole stack with these pages, the last one shown.
    void go(const QList<QWidget *> &pages);
    // Replaces the top page with this one.
    void replaceTop(QWidget *page);
    // A bottom sheet or dialog over the top page: a route for the observers, so the page below
    // learns it is covered and, when the sheet closes (hidden or destroyed), shown again.
    void pushModal(QWidget *modal);
    int modalCount() const { return int(m_modals.size()); }
    // True when a modal or more than one page is open.
    bool canPop() const;
    // Closes the top modal, else pops the top page.
    void pop();
    QWidget *top() const;
    int depth() const { return m_pages.size(); }

signals:
    void stackChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modalGone(QObject *modal);
    void clearPages();

    QList<QPointer<QWidget>> m_pages;
    QList<QPointer<QWidget>> m_modals;
    QList<RouteObserver *> m_observers;
};

} // namespace zuvo
