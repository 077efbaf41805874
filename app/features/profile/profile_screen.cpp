/*
 * Builds the profile tab: a header, an area for the user's card, a list of entries, the community
 * links, the sign-out button and the version. rebuild() makes the whole page anew when the login
 * state changes and on each show or theme change; renderCardArea() alone swaps the card area when
 * the bloc's user or loading flag changes. Both read m_signedIn, which the login notifier keeps
 * current. Requests go to the bloc as events, and their result comes back through its state, not
 * as a return value. Sign-in and sign-out run as detached coroutines.
 */
#include "features/profile/profile_screen.h"

#include "build_config.h"
#include "core/auth/auth_request_context.h"
#include "core/extension/extensions.h"
#include "core/extension/url_actions.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_item_setting.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/profile/widgets/profile_user_card.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "share/account/widgets/login_notice.h"
#include "style/app_insets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>
#include <tuple>
#include <limits>

namespace zuvo {

namespace {

// One community channel: a round badge with the messenger's icon above its label.
class CommunityLinkTile : public QWidget
{
public:
    // The tile paints the round badge itself; m_badge only reserves the place and holds the icon.
    // The icon is the same for each tile, and its colour is read once, so a new theme shows when
    // ProfileScreen::rebuild() makes new tiles.
    CommunityLinkTile(const QString &label, std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        m_badge = new QWidget(this);
        m_badge->setFixedSize(56, 56);
        auto *inner = new QVBoxLayout(m_badge);
        // 56 - 2 * 14 = 28 leaves exactly the icon's size.
        inner->setContentsMargins(14, 14, 14, 14);
        ZuvoSvgOptions icon;
        icon.size = 28;
        icon.color = StyledCVontext(parent).colors().accent();
        inner->addWidget(new ZuvoSvg(QStringLiteral("assets/icons/telegram.svg"), icon, m_badge));
        column->addWidget(m_badge, 0, Qt::AlignHCenter);
        auto *text = new ZuvoText(
            label, [](const StyledCVontext &c) { return c.textStyle().caption(); },
            [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        text->setWordWrap(true);
        // Room for two lines of text: with a line spacing of 15 the limit is 15 * 2 + 2 = 32.
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
        column->addWidget(text);
        // Runs after the last child is made: findChildren() reaches nested ones too, and with the
        // mouse passing through them the tile itself gets the press and the release.
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(StyledCVontext(this).colors().surface());
        p.drawEllipse(QRectF(m_badge->geometry()));
        QPainterPath focus;
        focus.addEllipse(QRectF(m_badge->geometry()).adjusted(1, 1, -1, -1));
        paintFocusRing(p, this, focus, 2);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
            && m_onTap)
            m_onTap();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Other keys go to the base class, which lets them pass on to the parent widgets.
        if (pressesControl(event) && m_onTap)
            m_onTap();
        else
            QWidget::keyPressEvent(event);
    }

private:
    QWidget *m_badge;
    std::function<void()> m_onTap;
};

// Takes its arguments by value, as a coroutine keeps copies of them while it is suspended. A
// std::exception ends here as a warning, so the detached caller gets none for a link that fails to
// open.
QCoro::Task<void> openLink(QString url, QPointer<QWidget> context)
{
    try {
        co_await UrlActions::openBrowser(url, context);
    } catch (const std::exception &error) {
        qWarning().noquote() << QString::fromLatin1("Open Telegram link failed: ")
                + QString::fromUtf8(error.what()) + QLatin1Char('\n')
                + QString::fromLatin1("(no stack trace)");
    }
}

} // namespace

// Each link carries both labels, and the caller picks one. The addresses are string literals fixed
// at build time; the order here is the order on the page and sets the numbers in the tiles' object
// names.
QList<ProfileCommunityLink> ProfileScreen::communityLinks()
{
    const AppLocalizations &en = AppLocalizations::english();
    const AppLocalizations &fa = AppLocalizations::persian();
    return {
        { en.profileAnnouncements(), fa.profileAnnouncements(),
            QStringLiteral(ZUVO_COMMUNITY_ANNOUNCEMENTS_URL) },
        { en.support(), fa.support(), QStringLiteral(ZUVO_COMMUNITY_SUPPORT_URL) },
        { en.profileMainChannel(), fa.profileMainChannel(),
            QStringLiteral(ZUVO_COMMUNITY_MAIN_URL) },
    };
}

// m_shownError starts with the bloc's present error, so a failure older than the page is not
// announced. Subscriptions come first and rebuild() last; renderCardArea() returns early if it is
// called before a card host exists.
ProfileScreen::ProfileScreen(
    std::shared_ptr<IAuthManager> authManager, std::shared_ptr<ProfileBloc> bloc, QWidget *parent)
    : QWidget(parent)
    , m_authManager(std::move(authManager))
    , m_bloc(std::move(bloc))
    , m_version(AppVersionInfo::current().version)
    , m_shownError(m_bloc->state().error)
{
    setObjectName(QStringLiteral("profileScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without an auth manager the page stays in its signed-out form.
    m_signedIn = m_authManager && m_authManager->loginNotifier()->value();
    if (m_authManager)
        connect(m_authManager->loginNotifier(), &LoginNotifier::changed, this, [this] {
            // The page switches at once from the notifier's value; the profile request waits until
            // hasLogin() confirms the session.
            m_signedIn = m_authManager->loginNotifier()->value();
            rebuild();
            detach(onLoginNotified(), "profile tab sign-in");
        });
    m_bloc->select(&ProfileState::error, this,
        [this](const std::optional<ZuvoException> &error) { showFailure(error); });
    m_bloc->selectWith(
        [](const ProfileState &s) { return std::tuple(s.user, s.loading); }, this,
        [this](const auto &) { renderCardArea(); });
    rebuild();
}

QString ProfileScreen::versionText() const
{
    return QLatin1Char('V') + m_version;
}

QWidget *ProfileScreen::element(const QString &name) const
{
    // Searches the current page only, so a replaced page that still waits for deletion is not
    // found.
    return m_page ? m_page->findChild<QWidget *>(name) : nullptr;
}

// Follows later theme changes and applies the present state at once, since the theme or language
// may have changed while the tab was hidden.
void ProfileScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { onDependenciesChanged(); });
    onDependenciesChanged();
    // The service ended the session while the client started, before a page could tell it.
    if (m_authManager)
        tellSessionEndedByService(this, m_authManager->loginNotifier());
}

// A new language also triggers a new request, whereas a theme change or a plain show only rebuilds
// the page. The language is stored before the request, so the next call does not repeat it.
void ProfileScreen::onDependenciesChanged()
{
    const QString language = StyledCVontext(this).languageCode();
    if (m_language != language) {
        m_language = language;
        request();
    }
    rebuild();
}

void ProfileScreen::request()
{
    m_bloc->add(ProfileRequestEvent { false });
}

void ProfileScreen::showFailure(const std::optional<ZuvoException> &error)
{
    // The error is recorded even while signed out, so one that arrives then is not announced after
    // a later sign-in.
    const bool changed = error != m_shownError;
    m_shownError = error;
    if (changed && error && m_signedIn)
        ZuvoSnackBar(this, error->getLocalizations(StyledCVontext(this).languageCode()));
}

// Asks the auth manager whether a session exists and requests the profile only if so. The screen
// may be gone after the wait, so self is checked before it is used; the local copy keeps the
// manager alive meanwhile.
QCoro::Task<void> ProfileScreen::onLoginNotified()
{
    QPointer<ProfileScreen> self(this);
    const std::shared_ptr<IAuthManager> manager = m_authManager;
    const bool signedIn = co_await manager->hasLogin();
    if (self && signedIn)
        self->request();
}

// Opens the sign-in page and watches for its destruction instead of reading a result. A finished
// and an abandoned sign-in thus take the same path: onLoginNotified() asks hasLogin(), and only a
// real session leads to a request.
QCoro::Task<void> ProfileScreen::logIn()
{
    QPointer<ProfileScreen> self(this);
    AppRouter *router = AppRouter::of(this);
    if (!router)
        co_return;
    QPointer<AppNavigator> navigator = router->navigator();
    co_await router->push(AppRouters::loginRouter().path);
    if (!self || !navigator || !navigator->top())
        co_return;
    // The sign-in page is on top now; its end ends the wait. Watched by a plain connection:
    // a stack replaced at once pops several pages in a burst.
    connect(
        navigator->top(), &QObject::destroyed, this,
        [this] { detach(onLoginNotified(), "profile tab return from sign-in"); },
        Qt::SingleShotConnection);
}

QCoro::Task<void> ProfileScreen::logOut()
{
    // After the wait only this copy is used, not the screen, so the sign-out goes on if the tab is
    // destroyed meanwhile.
    const std::shared_ptr<IAuthManager> manager = m_authManager;
    if (!manager || !co_await manager->hasLogin())
        co_return;
    // Not awaited: the login notifier switches the tab when the session ends.
    detach(
        [](std::shared_ptr<IAuthManager> m) -> QCoro::Task<void> { co_await m->logout(); }(manager),
        "profile tab sign-out");
}

void ProfileScreen::push(const QString &location, std::any extra)
{
    if (AppRouter *router = AppRouter::of(this))
        detach(router->push(location, std::move(extra)), "profile tab");
}

void ProfileScreen::openCommunityLink(const QString &url)
{
    detach(openLink(url, this), "profile community link");
}

QWidget *ProfileScreen::buildHeader(QWidget *parent)
{
    const AppLocalizations &texts = StyledCVontext(this).texts();
    ZuvoAppBarConfig config;
    config.title = texts.navProfile();
    config.subtitle = texts.profileSubtitle();
    if (m_signedIn) {
        ZuvoIconButtonConfig refresh;
        refresh.svgAsset = QStringLiteral("assets/icons/rotate-left.svg");
        refresh.onTap = [this] { request(); };
        auto *button = new ZuvoIconButton(std::move(refresh));
        button->setObjectName(QStringLiteral("profileRefresh"));
        config.trailing = button;
    }
    auto *bar = new ZuvoAppBar(std::move(config), parent);
    bar->setObjectName(QStringLiteral("profileHeader"));
    return bar;
}

QWidget *ProfileScreen::buildCommunityLinks(QWidget *parent)
{
    const bool fa = isPersian(this);
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("profileCommunityLinks"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    int index = 0;
    for (const ProfileCommunityLink &link : communityLinks()) {
        // Copied because link refers into the temporary list, which is gone after the loop, while
        // the tile keeps its callback.
        const QString url = link.url;
        auto *tile = new CommunityLinkTile(
            fa ? link.persianLabel : link.englishLabel, [this, url] { openCommunityLink(url); },
            row);
        tile->setObjectName(QStringLiteral("communityLink%1").arg(index++));
        layout->addWidget(tile, 1);
    }
    return row;
}

// Makes a new page from m_signedIn and the current language, swaps it for the old one and fills
// the card area last.
void ProfileScreen::rebuild()
{
    const StyledCVontext ctx(this);
    // A language other than en gets the Persian texts.
    const bool fa = ctx.languageCode() != QLatin1String("en");
    const AppLocalizations &texts = AppLocalizations::forPersian(fa);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("profileScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(16, 0, 16, 24);
    column->setSpacing(8);
    column->addWidget(buildHeader(page));
    column->addSpacing(8);

    auto *cardHost = new QWidget(page);
    cardHost->setObjectName(QStringLiteral("profileCardArea"));
    m_cardHost = new QVBoxLayout(cardHost);
    m_cardHost->setContentsMargins(0, 0, 0, 0);
    column->addWidget(cardHost);
    m_card = nullptr;
    // Forgets the old card, which goes with the old page. With the old kind kept, renderCardArea()
    // would see no change from signIn to signIn and leave the new host empty.
    m_cardKind = CardArea::none;

    // The page and everything on it are this screen's: their callbacks cannot outlive it.
    // By route name: the help centre's route comes with its own screen.
    auto entry = [&](const char *name, const char *icon, QString title, QString route) {
        // The router is looked up on the tap, not when the row is made, because the constructor
        // already builds rows, possibly before the screen has its place in the window.
        auto *row = new ZuvoItemSetting(
            QString::fromLatin1(icon), std::move(title), nullptr,
            [this, route] {
                if (AppRouter *router = AppRouter::of(this))
                    detach(router->pushNamed(route), "profile tab entry");
            },
            page);
        row->setObjectName(QString::fromLatin1(name));
        column->addWidget(row);
    };
    if (m_signedIn) {
        column->addSpacing(16);
        auto *caption = new ZuvoText(
            texts.profileAccount(),
            [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, page);
        caption->setObjectName(QStringLiteral("profileAccountCaption"));
        column->addWidget(caption);
        entry("profileBuySubscription", "assets/icons/crown.svg", texts.buySubscription(),
            AppRouters::paymentRouter().name);
        entry("profileSupport", "assets/icons/support_24.svg", texts.support(),
            AppRouters::supportRouter().name);
    } else {
        column->addSpacing(8);
    }
    entry("profileSettings", "assets/icons/setting.svg", texts.settings(),
        AppRouters::settingsRouter().name);
    column->addSpacing(8);
    column->addWidget(buildCommunityLinks(page));

    if (m_signedIn) {
        ZuvoContainedButtonConfig logout;
        logout.text = texts.logOut();
        logout.startIcon = QStringLiteral("assets/icons/logout.svg");
        logout.isGlass = true;
        logout.glassColor = ctx.colors().error();
        logout.width = std::numeric_limits<qreal>::infinity();
        logout.onPressed = [this] { detach(logOut(), "profile tab sign-out"); };
        auto *button = new ZuvoContainedButton(std::move(logout), page);
        button->setObjectName(QStringLiteral("profileLogOut"));
        column->addWidget(button);
    }

    auto *version = new ZuvoText(
        versionText(), [](const StyledCVontext &c) { return c.textStyle().caption(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, page);
    version->setObjectName(QStringLiteral("profileVersion"));
    version->setAlignment(Qt::AlignCenter);
    column->addSpacing(8);
    column->addWidget(version);
    column->addStretch(1);

    scroll->setWidget(page);
    if (m_page) {
        // setWidget() made the page a child of the scroll area's viewport, so the scroll area is
        // two parents up.
        QWidget *old = m_page->parentWidget()->parentWidget();
        old->hide();
        layout()->removeWidget(old);
        old->deleteLater();
    }
    m_page = page;
    layout()->addWidget(scroll);
    renderCardArea();
}

void ProfileScreen::renderCardArea()
{
    if (!m_cardHost)
        return;
    const ProfileState &state = m_bloc->state();
    CardArea kind = CardArea::signIn;
    // A known user wins over a running load: a refresh with a user keeps the card, a first load
    // shows the shimmer, and no user with no load offers a retry.
    if (m_signedIn)
        kind = state.user ? CardArea::card : state.loading ? CardArea::shimmer : CardArea::retry;
    // The card is rebuilt for every user; the other forms only when they change.
    if (kind == m_cardKind && kind != CardArea::card)
        return;
    QWidget *host = m_cardHost->parentWidget();
    QWidget *built = nullptr;
    switch (kind) {
    case CardArea::signIn: {
        ZuvoContainedButtonConfig config;
        config.text = StyledCVontext(this).texts().logIn();
        // The pointer cast gives null for other insets, so the button is 42 high with LargeInsets
        // and 32 otherwise.
        config.height = dynamic_cast<const LargeInsets *>(&StyledCVontext(this).insets()) ? 42 : 32;
        config.width = std::numeric_limits<qreal>::infinity();
        config.onPressed = [this] { detach(logIn(), "profile tab sign-in"); };
        built = new ZuvoContainedButton(std::move(config), host);
        built->setObjectName(QStringLiteral("profileLogIn"));
        break;
    }
    case CardArea::card:
        built = new ProfileUserCard(
            *state.user,
            [this](const UserModel &user) {
                // The user travels with the route inside std::any, so the receiver must ask for
                // exactly UserModel.
                push(AppRouters::profileDetailsRouter().path, std::any(user));
            },
            host);
        break;
    case CardArea::shimmer:
        built = new ProfileUserCardShimmer(host);
        break;
    case CardArea::retry: {
        ZuvoContainedButtonConfig config;
        config.width = std::numeric_limits<qreal>::infinity();
        config.onPressed = [this] { request(); };
        built = new ZuvoContainedButton(std::move(config), host);
        built->setObjectName(QStringLiteral("profileRetry"));
        break;
    }
    case CardArea::none:
        break;
    }
    // Deleted later, not at once: a tap on the old retry button may lead here while its own
    // callback is still running.
    if (m_card)
        m_card->deleteLater();
    m_card = built;
    m_cardKind = kind;
    if (built)
        m_cardHost->addWidget(built);
}

void ProfileScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Painted here, as the viewport and the page leave their background unfilled.
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

} // namespace zuvo
