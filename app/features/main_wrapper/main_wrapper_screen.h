#pragma once
#include "core/navigation/main_nav.h"
#include "share/app_update/app_update_args.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QStackedLayout;
class QVariantAnimation;

namespace zuvo {

class BoxStore;
class LoginNotifier;
struct BoxEvent;

// The tab pages, each built the first time its tab is shown and kept, with its state, as long
// as the stack. Hidden pages get hide events, which stop their animations.
class LazyTickerIndexedStack : public QWidget
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *()>;
    LazyTickerIndexedStack(
        SelectedTabNotifier *selected, QList<Builder> builders, QWidget *parent = nullptr);

    int slotCount() const { return int(m_pages.size()); }
    // Null while the tab's page has not been built.
    QWidget *page(int index) const;
    int shownIndex() const;

private:
    void ensureTab(int index);
    void onSelectedIndex(int index);

    QPointer<SelectedTabNotifier> m_selected;
    QList<Builder> m_builders;
    QList<QWidget *> m_pages;
    QList<QWidget *> m_slots;
    QStackedLayout *m_stack;
};

// The bottom bar of narrower windows: icons in equal slots and a moving indicator.
class NavBar : public QWidget
{
    Q_OBJECT
public:
    explicit NavBar(SelectedTabNotifier *selected, QWidget *parent = nullptr);

    // The slot a tab occupies, mirrored in right-to-left layout.
    int slotOf(int tab) const;
    QRectF slotRect(int tab) const;
    // The indicator's left edge once its movement has ended.
    qreal indicatorTargetLeft() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void animateTo(int tab);

    QPointer<SelectedTabNotifier> m_selected;
    qreal m_indicatorLeft = -1;
    QVariantAnimation *m_move;
    std::array<qreal, 4> m_glow {};
};

class SideNavItem : public QWidget
{
    Q_OBJECT
public:
    SideNavItem(bool selected, QString icon, QString label, std::function<void()> onTap,
        QWidget *parent = nullptr);
    void setSelected(bool selected);
    void setLabel(const QString &label);
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void animate();

    bool m_selected;
    bool m_hovered = false;
    QString m_icon;
    QString m_label;
    std::function<void()> m_onTap;
    qreal m_selectedness;
    qreal m_hoverness = 0;
    QVariantAnimation *m_look;
};

// The navigation column of desktop windows.
class SideNav : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 240;
    static constexpr int kItemHeight = 52;

    explicit SideNav(SelectedTabNotifier *selected, QWidget *parent = nullptr);
    QList<SideNavItem *> items() const { return m_items; }
    qreal indicatorTargetTop() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void onSelected(int index);
    void refreshLabels();

    QPointer<SelectedTabNotifier> m_selected;
    QList<SideNavItem *> m_items;
    qreal m_indicatorTop;
    QVariantAnimation *m_move;
};

// What the shell asks of the rest of the client.
struct MainWrapperServices
{
    std::function<QCoro::Task<bool>()> hasLogin;
    // The pages of the four tabs; a plain page naming the tab where a builder is missing.
    QList<LazyTickerIndexedStack::Builder> tabBuilders;
    // The settings boxes' store; null for the process-wide one.
    BoxStore *store = nullptr;
    // The session's notifier: the shell tells the user when the service ended their session.
    LoginNotifier *loginNotifier = nullptr;

    // The registry's session and tab screens (defined with the routes, which compose the shell).
    static MainWrapperServices fromRegistry();
};

// The frame of the four tabs with side navigation on desktop widths and a bottom bar otherwise.
class MainWrapperScreen : public QWidget
{
    Q_OBJECT
public:
    MainWrapperScreen(std::optional<int> page, std::optional<AppUpdateArgs> updateArgs,
        MainWrapperServices services, QWidget *parent = nullptr);

    SelectedTabNotifier *selectedIndex() const { return m_selected; }
    LazyTickerIndexedStack *pagesStack() const { return m_pagesStack; }
    NavBar *navBar() const { return m_navBar; }
    SideNav *sideNav() const { return m_sideNav; }
    const std::optional<AppUpdateArgs> &updateArgs() const { return m_updateArgs; }
    // True once the start-up sheets have run to their end.
    bool startupModalsDone() const { return m_startupDone; }

signals:
    void startupModalsFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyFormFactor();
    QCoro::Task<void> showStartupModals();
    QCoro::Task<void> maybeShowBirthdayGreeting();
    void onUserStored(const BoxEvent &event);
    void showSessionEndedNotice();

    std::optional<AppUpdateArgs> m_updateArgs;
    MainWrapperServices m_services;
    QPointer<LoginNotifier> m_loginNotifier;
    SelectedTabNotifier *m_selected;
    LazyTickerIndexedStack *m_pagesStack;
    NavBar *m_navBar;
    SideNav *m_sideNav;
    bool m_startupDone = false;
    // The start-up check has read the stored user; the first user stored after it is checked
    // once more (a sign-in stores its user after the shell started).
    bool m_greetingChecked = false;
    bool m_greetingRechecked = false;
};

// The page a tab shows until its screen arrives: the tab's name.
class TabPlaceholderPage : public QWidget
{
    Q_OBJECT
public:
    explicit TabPlaceholderPage(int tab, QWidget *parent = nullptr);
    int tab() const { return m_tab; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_tab;
};

} // namespace zuvo
