/*
 * Puts the app's main tabs on screen with their navigation and runs the sheets due at start-up.
 * One SelectedTabNotifier is the shared state: a tap in NavBar or SideNav just sets its value, and
 * both bars and the page stack follow its changed signal. Pages are built on first selection and
 * kept afterwards. The screen shows the side bar on desktop and the bottom bar elsewhere, then,
 * once the event loop runs, awaits the update sheet and the birthday greeting in turn. Those
 * coroutines can outlive the screen, so they check it after each wait before touching members.
 */
#include "features/main_wrapper/main_wrapper_screen.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"
#include "core/extension/extensions.h"
#include "core/session/auth_manager.h"
#include "core/utils/detach.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_svg.h"
#include "features/main_wrapper/data/birthday_greeting.h"
#include "features/main_wrapper/widgets/birthday_greeting_modal.h"
#include "routers/app_router.h"
#include "routers/route_page.h"
#include "share/account/widgets/login_notice.h"
#include "share/app_update/widgets/flexible_update_modal.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace zuvo {

namespace {

constexpr qreal kIndicatorWidth = 35;
const QColor kBrand = QColor::fromRgba(0xFFFF3D9A);
const QColor kAccent = QColor::fromRgba(0xFF7B61FF);

// Replaces the colour's alpha, it does not multiply it; alpha runs from 0 to 1. The colour is a
// copy, so the shared constants stay as they are.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

// The parent owns the animation. It comes back stopped and without start and end values, which the
// caller has to set.
QVariantAnimation *makeAnimation(QObject *parent, int ms, QEasingCurve curve)
{
    auto *animation = new QVariantAnimation(parent);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    return animation;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TabPlaceholderPage::TabPlaceholderPage(int tab, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
{
    setObjectName(QStringLiteral("tabPlaceholder"));
}

void TabPlaceholderPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const StyledCVontext ctx(this);
    p.fillRect(rect(), ctx.colors().background());
    p.setPen(ctx.colors().textPrimary());
    QFont f = font();
    f.setPixelSize(ctx.textStyle().title().pixelSize);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    // m_tab must be a valid destination index. ensureTab passes just indexes that have a slot, and
    // the screen makes a slot for each destination.
    const auto destinations = mainNavDestinations();
    p.drawText(rect(), Qt::AlignCenter, destinations.at(m_tab).label(ctx.texts()));
}

// ---------------------------------------------------------------------------------------------

LazyTickerIndexedStack::LazyTickerIndexedStack(
    SelectedTabNotifier *selected, QList<Builder> builders, QWidget *parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_builders(std::move(builders))
{
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // Every tab gets an empty slot at once, so the layout's index equals the tab's index from the
    // beginning, whichever page is built first.
    for (qsizetype i = 0; i < m_builders.size(); ++i) {
        m_pages << nullptr;
        auto *slot = new QWidget(this);
        auto *layout = new QVBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        m_slots << slot;
        m_stack->addWidget(slot);
    }
    // Builds and shows the first page before listening, as the notifier reports changes and not
    // the value it already holds.
    ensureTab(m_selected ? m_selected->value() : 0);
    onSelectedIndex(m_selected ? m_selected->value() : 0);
    if (m_selected)
        connect(m_selected, &SelectedTabNotifier::changed, this,
            [this](int index) { onSelectedIndex(index); });
}

// Null for an index out of range and for a tab that has not been opened yet.
QWidget *LazyTickerIndexedStack::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

int LazyTickerIndexedStack::shownIndex() const
{
    return m_stack->currentIndex();
}

// Builds a tab's page at most once. An index out of range or a page already there returns early,
// so repeated selection is cheap and a page keeps its state.
void LazyTickerIndexedStack::ensureTab(int index)
{
    if (index < 0 || index >= m_pages.size() || m_pages.at(index))
        return;
    // An empty builder and a builder that returns null both end in the placeholder.
    QWidget *built = m_builders.at(index) ? m_builders.at(index)() : nullptr;
    if (!built)
        built = new TabPlaceholderPage(index);
    m_pages[index] = built;
    // Adding the page to the slot's layout makes the slot its parent, which is why the placeholder
    // can be created without one.
    m_slots.at(index)->layout()->addWidget(built);
}

void LazyTickerIndexedStack::onSelectedIndex(int index)
{
    ensureTab(index);
    // Without slots the upper bound below would be -1, less than the lower one, which std::clamp
    // does not allow. With four slots, index 9 becomes 3.
    if (m_slots.isEmpty())
        return;
    // Only the shown slot is visible; the others get hide events and stop their animations.
    m_stack->setCurrentIndex(std::clamp(index, 0, int(m_slots.size()) - 1));
}

// ---------------------------------------------------------------------------------------------

NavBar::NavBar(SelectedTabNotifier *selected, QWidget *parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_move(makeAnimation(this, 200, QEasingCurve::OutCubic))
{
    setObjectName(QStringLiteral("navBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Four is fixed here, in slotRect, in animateTo and in mouseReleaseEvent, while slotOf and
    // paintEvent count the destinations. The two must agree, so a fifth tab means changing all of
    // these.
    for (int i = 0; i < 4; ++i)
        m_glow[i] = m_selected && m_selected->value() == i ? 0.4 : 0;
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_indicatorLeft = v.toReal();
        update();
    });
    if (m_selected)
        connect(
            m_selected, &SelectedTabNotifier::changed, this, [this](int tab) { animateTo(tab); });
}

QSize NavBar::sizeHint() const
{
    return QSize(360, StyledCVontext(this).insets().navBarHeight());
}

// Counts slots from the left. With four tabs, tab 0 sits in slot 0 left-to-right and in slot 3
// right-to-left.
int NavBar::slotOf(int tab) const
{
    const int count = int(mainNavDestinations().size());
    return layoutDirection() == Qt::RightToLeft ? count - 1 - tab : tab;
}

QRectF NavBar::slotRect(int tab) const
{
    const qreal slotWidth = width() / 4.0;
    return QRectF(slotOf(tab) * slotWidth, 0, slotWidth, height());
}

// Centres the indicator in the selected slot. At width 360, tab 1 left-to-right gives 90 + 45 -
// 17.5 = 117.5.
qreal NavBar::indicatorTargetLeft() const
{
    const qreal slotWidth = width() / 4.0;
    return slotOf(m_selected ? m_selected->value() : 0) * slotWidth + slotWidth / 2
        - kIndicatorWidth / 2;
}

void NavBar::animateTo(int tab)
{
    Q_UNUSED(tab)
    m_move->stop();
    // Starts from where the indicator is now, so a second tap during a move does not make it jump
    // back. A negative position means none is known; the move then starts at its target and
    // nothing slides.
    m_move->setStartValue(m_indicatorLeft < 0 ? indicatorTargetLeft() : m_indicatorLeft);
    m_move->setEndValue(indicatorTargetLeft());
    m_move->start();
    for (int i = 0; i < 4; ++i)
        m_glow[i] = m_selected && m_selected->value() == i ? 0.4 : 0;
    update();
}

void NavBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bar's height comes from the insets, so it is set now and again in the theme callback.
    followTheme(this, [this] {
        setFixedHeight(StyledCVontext(this).insets().navBarHeight());
        update();
    });
    setFixedHeight(StyledCVontext(this).insets().navBarHeight());
}

void NavBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) {
        // The slots have swapped sides, so the old position is void. At width 360, tab 0 moves
        // from 27.5 to 297.5; the negative value makes painting and the next move use the target.
        m_indicatorLeft = -1;
        update();
    }
}

void NavBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext ctx(this);
    p.fillRect(rect(), ctx.colors().surface());
    // The animated value counts just while the animation runs. At rest the position is worked out
    // from the current width, so the indicator stays centred after a resize.
    const qreal left = m_move->state() == QAbstractAnimation::Running && m_indicatorLeft >= 0
        ? m_indicatorLeft
        : indicatorTargetLeft();
    QLinearGradient gradient(left, 0, left + kIndicatorWidth, 0);
    gradient.setColorAt(0, kBrand);
    gradient.setColorAt(1, kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawRoundedRect(QRectF(left, 8, kIndicatorWidth, 4), 2, 2);

    const auto destinations = mainNavDestinations();
    const int selected = m_selected ? m_selected->value() : 0;
    for (int tab = 0; tab < destinations.size(); ++tab) {
        const QPointF centre = slotRect(tab).center();
        if (m_glow[tab] > 0) {
            // The radius is 25.6 but the shape is 32 wide, so the gradient is cut off before it
            // fades out. Gradient alpha and painter opacity multiply: 0.4 * 0.4 = 0.16 at the
            // centre. The save and restore around it keep that opacity off the icon.
            QRadialGradient glow(centre, 16 * 0.8 * 2);
            glow.setColorAt(0, withAlpha(kBrand, 0.4));
            glow.setColorAt(1, withAlpha(kAccent, 0.001));
            p.save();
            p.setOpacity(m_glow[tab]);
            p.setBrush(glow);
            p.drawRoundedRect(QRectF(centre - QPointF(16, 16), QSizeF(32, 32)), 16, 16);
            p.restore();
        }
        const bool isSelected = tab == selected;
        const qreal size = isSelected ? 22 : 18;
        const QColor tint = isSelected ? ctx.colors().onBackground() : ctx.colors().textPrimary();
        paintZuvoSvg(p, QRectF(centre - QPointF(size / 2, size / 2), QSizeF(size, size)),
            destinations.at(tab).iconAsset, tint);
    }
}

void NavBar::mouseReleaseEvent(QMouseEvent *event)
{
    for (int tab = 0; tab < 4; ++tab) {
        // QRectF counts its edges as inside, so a point between two slots belongs to both and the
        // lower tab wins through the return. At width 360 left-to-right, x = 90 selects tab 0.
        if (slotRect(tab).contains(event->position()) && m_selected) {
            m_selected->setValue(tab);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------

SideNavItem::SideNavItem(
    bool selected, QString icon, QString label, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_icon(std::move(icon))
    , m_label(std::move(label))
    , m_onTap(std::move(onTap))
    , m_selectedness(selected ? 1 : 0)
    , m_look(makeAnimation(this, 150, QEasingCurve::OutCubic))
{
    setObjectName(QStringLiteral("sideNavItem"));
    setFixedHeight(SideNav::kItemHeight);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // The animation carries a weight from 0 to 1, not a look of its own, so one animation can
    // drive selection and hover together.
    m_look->setStartValue(0.0);
    m_look->setEndValue(1.0);
    connect(m_look, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        const qreal targetSelected = m_selected ? 1 : 0;
        const qreal targetHover = m_hovered ? 1 : 0;
        // Moves by the share t of the distance still left. From 0 towards 1, a tick at t = 0.5
        // gives 0.5 and one at 0.75 gives 0.875; the last tick has t = 1 and lands exactly. A
        // restart halfway goes on from the present value.
        m_selectedness += (targetSelected - m_selectedness) * t;
        m_hoverness += (targetHover - m_hoverness) * t;
        update();
    });
}

void SideNavItem::animate()
{
    // Starting a running animation does nothing, so it is stopped first to begin again at 0.
    m_look->stop();
    m_look->start();
    update();
}

void SideNavItem::setSelected(bool selected)
{
    // SideNav calls this on every item at each change; without the check, the unaffected ones
    // would animate too.
    if (selected == m_selected)
        return;
    m_selected = selected;
    animate();
}

void SideNavItem::setLabel(const QString &label)
{
    m_label = label;
    update();
}

void SideNavItem::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    animate();
}

void SideNavItem::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    animate();
}

void SideNavItem::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the item and released outside does nothing.
    if (rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void SideNavItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext ctx(this);
    const bool dark = ctx.isDarkMode();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal sel = m_selected ? std::max<qreal>(m_selectedness, 0) : m_selectedness;
    // Items touch each other in the column, so 2 pixels off the top and bottom leave a gap of 4
    // between their backgrounds.
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
    const QColor hoverFill
        = withAlpha(dark ? QColor(0xE0, 0xE0, 0xE0) : QColor(0x21, 0x21, 0x21), 0.05 * m_hoverness);
    QColor fill = withAlpha(kBrand, 0.12 * sel);
    // Hover grey replaces the brand tint while the item is less than half selected; a fully
    // selected item keeps its tint under the pointer.
    if (sel < 0.5 && m_hoverness > 0)
        fill = hoverFill;
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(box, 14, 14);

    const QColor onSurface = ctx.colors().textPrimary();
    QColor content
        = m_selected ? ctx.colors().onBackground() : withAlpha(onSurface, m_hovered ? 1.0 : 0.78);

    // Mirrored for right-to-left: positions run from the start edge.
    auto mirrored = [&](QRectF r) {
        // In a 240 wide item, the icon circle from 12 to 48 moves to x = 240 - 48 = 192, so it
        // stays 12 from the start edge.
        return rtl ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r;
    };
    const QRectF circle = mirrored(QRectF(12, (height() - 36) / 2.0, 36, 36));
    if (sel > 0) {
        QRadialGradient glow(circle.center(), 18);
        glow.setColorAt(0, withAlpha(kBrand, 0.35 * sel));
        glow.setColorAt(1, withAlpha(kAccent, 0.02 * sel));
        p.setBrush(glow);
        p.drawEllipse(circle);
    }
    // A fully selected icon is 20 * 1.08 = 21.6 wide, an unselected one at rest 18. The base size
    // switches at once, the 8 percent follows the animation.
    const qreal iconSize = (m_selected ? 20 : 18) * (1 + 0.08 * sel);
    paintZuvoSvg(p,
        QRectF(circle.center() - QPointF(iconSize / 2, iconSize / 2), QSizeF(iconSize, iconSize)),
        m_icon, content);

    QFont f = font();
    // Label styles of 16 pixels or more fix the size at 16; below that, selection decides between
    // 12 and 11.
    const bool large = ctx.textStyle().label().pixelSize >= 16;
    f.setPixelSize(large ? 16 : (m_selected ? 12 : 11));
    f.setWeight(m_selected ? QFont::Bold : QFont::Normal);
    p.setFont(f);
    p.setPen(content);
    const qreal textStart = 12 + 36 + 8;
    // The chevron's room is reserved even when it is not drawn, so the label is not cut
    // differently on hover. In a 240 wide item the text gets 240 - 56 - 34 = 150.
    const qreal chevronRoom = 12 + 18 + 4;
    const QRectF textRect
        = mirrored(QRectF(textStart, 0, width() - textStart - chevronRoom, height()));
    const QString shown = QFontMetricsF(f).elidedText(m_label, Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeading, shown);

    if (m_selected || m_hovered) {
        const QRectF chevron = mirrored(QRectF(width() - 12 - 18, (height() - 18) / 2.0, 18, 18));
        // withAlpha replaces the alpha, so the label's own is multiplied in to make the chevron
        // half as strong as the text.
        paintZuvoSvg(p, chevron,
            rtl ? QStringLiteral("assets/icons/arrow-left2.svg")
                : QStringLiteral("assets/icons/arrow-right2.svg"),
            withAlpha(content, 0.5 * content.alphaF()));
    }
}

// ---------------------------------------------------------------------------------------------

SideNav::SideNav(SelectedTabNotifier *selected, QWidget *parent)
    : QWidget(parent)
    , m_selected(selected)
    , m_move(makeAnimation(this, 200, QEasingCurve::OutCubic))
{
    setObjectName(QStringLiteral("sideNav"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    // The top margin of 24 and the zero spacing are built into indicatorTargetTop; change them
    // together.
    column->setContentsMargins(8, 24, 8, 16);
    column->setSpacing(0);
    const auto destinations = mainNavDestinations();
    const int current = m_selected ? m_selected->value() : 0;
    for (int tab = 0; tab < destinations.size(); ++tab) {
        // The tap callback holds a guarded pointer, so a tap after the notifier is gone does
        // nothing.
        QPointer<SelectedTabNotifier> notifier = m_selected;
        auto *item = new SideNavItem(
            tab == current, destinations.at(tab).iconAsset,
            destinations.at(tab).label(StyledCVontext(this).texts()),
            [notifier, tab] {
                if (notifier)
                    notifier->setValue(tab);
            },
            this);
        m_items << item;
        column->addWidget(item);
    }
    column->addStretch(1);
    // Set before the first change so that the first slide starts at the tab selected now.
    m_indicatorTop = indicatorTargetTop();
    connect(m_move, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_indicatorTop = v.toReal();
        update();
    });
    if (m_selected)
        connect(m_selected, &SelectedTabNotifier::changed, this,
            [this](int index) { onSelected(index); });
}

// The column's top margin of 24, one item height per tab before it, and 12 down into the item: tab
// 0 gives 36.
qreal SideNav::indicatorTargetTop() const
{
    return (m_selected ? m_selected->value() : 0) * kItemHeight + 24 + 12;
}

void SideNav::onSelected(int index)
{
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setSelected(i == index);
    m_move->stop();
    // Continues from the present position when the selection changes again during a move.
    m_move->setStartValue(m_indicatorTop);
    m_move->setEndValue(indicatorTargetTop());
    m_move->start();
}

// The items were made in the order of the destinations, so the same index fits both lists.
void SideNav::refreshLabels()
{
    const auto destinations = mainNavDestinations();
    const AppLocalizations &texts = StyledCVontext(this).texts();
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setLabel(destinations.at(i).label(texts));
}

void SideNav::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { refreshLabels(); });
    refreshLabels();
}

void SideNav::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const StyledCVontext ctx(this);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    p.fillRect(rect(), ctx.colors().surface());
    // The line on the inner edge, towards the content.
    const qreal lineX = rtl ? 0 : width() - 1;
    p.fillRect(QRectF(lineX, 0, 1, height()), withAlpha(ctx.colors().textSecondary(), 0.12));
    // At rest the target is used directly, as in NavBar.
    const qreal top
        = m_move->state() == QAbstractAnimation::Running ? m_indicatorTop : indicatorTargetTop();
    // The bar sits on the outer edge, opposite the dividing line: left in left-to-right, right in
    // right-to-left.
    const QRectF bar(rtl ? width() - 3 : 0, top, 3, 28);
    // The glow first, the bar over it.
    for (int i = 4; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        // Drawn from the widest and faintest to the narrowest and strongest: alpha 0.045 at 6
        // pixels out, 0.18 at 1.5. The layers overlap and add up towards the bar.
        p.setBrush(withAlpha(kBrand, 0.45 / (i * 2.5)));
        p.drawRoundedRect(bar.adjusted(-i * 1.5, -i * 1.5, i * 1.5, i * 1.5), 1.5 + i, 1.5 + i);
    }
    QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
    gradient.setColorAt(0, kBrand);
    gradient.setColorAt(1, kAccent);
    p.setBrush(gradient);
    p.drawRoundedRect(bar, 1.5, 1.5);
}

// ---------------------------------------------------------------------------------------------

MainWrapperScreen::MainWrapperScreen(std::optional<int> page,
    std::optional<AppUpdateArgs> updateArgs, MainWrapperServices services, QWidget *parent)
    : QWidget(parent)
    , m_updateArgs(std::move(updateArgs))
    , m_services(std::move(services))
    , m_loginNotifier(m_services.loginNotifier)
    , m_selected(new SelectedTabNotifier(resolveMainTabIndex(page), this))
{
    setObjectName(QStringLiteral("mainWrapperScreen"));
    QList<LazyTickerIndexedStack::Builder> builders = m_services.tabBuilders;
    // Tabs without a builder get an empty one, which the stack turns into a placeholder, so every
    // destination has a slot.
    while (builders.size() < mainNavDestinations().size())
        builders << LazyTickerIndexedStack::Builder();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_sideNav = new SideNav(m_selected, this);
    m_pagesStack = new LazyTickerIndexedStack(m_selected, builders, this);
    row->addWidget(m_sideNav);
    row->addWidget(m_pagesStack, 1);
    column->addLayout(row, 1);
    m_navBar = new NavBar(m_selected, this);
    column->addWidget(m_navBar);
    applyFormFactor();

    if (m_loginNotifier)
        connect(m_loginNotifier, &LoginNotifier::endedByService, this,
            &MainWrapperScreen::showSessionEndedNotice);
    // Opening the user box can throw. The shell then works on and merely misses the later greeting
    // check.
    try {
        connect(&HiveBoxes::userInformation(m_services.store), &Box::changed, this,
            &MainWrapperScreen::onUserStored);
    } catch (const std::exception &error) {
        qDebug() << "Shell: the stored user cannot be followed:" << error.what();
    }

    QPointer<MainWrapperScreen> self(this);
    // Waits for the event loop, so the constructor has finished and the creator can place the
    // screen and connect to startupModalsFinished before a sheet opens.
    QTimer::singleShot(0, this, [self] {
        if (self)
            detach(self->showStartupModals(), "start-up sheets");
    });
}

// Told on the page the user is on. A session that ended before any shell was there (while the
// client started) is told by the profile tab instead.
void MainWrapperScreen::showSessionEndedNotice()
{
    // The shell itself is the fallback when there is no router or no current page.
    QWidget *page = this;
    if (AppRouter *router = AppRouter::of(this))
        if (RoutePage *top = router->currentPage())
            page = top;
    tellSessionEndedByService(page, m_loginNotifier);
}

// Covers a user stored after the start-up check, as with a sign-in that follows it. Earlier writes
// are ignored because that check has still to read the box, and deletions because they leave
// nobody to greet.
void MainWrapperScreen::onUserStored(const BoxEvent &event)
{
    if (event.deleted || !m_greetingChecked || m_greetingRechecked)
        return;
    // Set before the coroutine starts, so another write during its wait does not begin a second
    // one.
    m_greetingRechecked = true;
    detach(maybeShowBirthdayGreeting(), "birthday greeting once the user is stored");
}

void MainWrapperScreen::applyFormFactor()
{
    const bool desktop = StyledCVontext(this).isDesktop();
    m_sideNav->setVisible(desktop);
    // The two bars get opposite visibility, so one navigation is shown for either form factor.
    m_navBar->setVisible(!desktop);
}

void MainWrapperScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followTheme(this, [this] { applyFormFactor(); });
    applyFormFactor();
}

void MainWrapperScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

QCoro::Task<void> MainWrapperScreen::showStartupModals()
{
    QPointer<MainWrapperScreen> self(this);
    if (m_updateArgs) {
        // A copy is moved into the call, and the member keeps its value.
        AppUpdateArgs args = *m_updateArgs;
        co_await showFlexibleUpdateModal(this, std::move(args), m_services.store);
        if (!self)
            co_return;
    }
    co_await maybeShowBirthdayGreeting();
    if (!self)
        co_return;
    // Set before the signal, so a slot that asks already finds the start-up done.
    m_startupDone = true;
    emit startupModalsFinished();
}

QCoro::Task<void> MainWrapperScreen::maybeShowBirthdayGreeting()
{
    QPointer<MainWrapperScreen> self(this);
    // Copied into the coroutine, so the function object lives through the wait even if the screen
    // and its services do not. Without one, the user counts as not signed in.
    const auto hasLogin = m_services.hasLogin;
    bool signedIn = false;
    if (hasLogin)
        signedIn = co_await hasLogin();
    if (!self)
        co_return;
    // Set once the login question is answered, even with no, because onUserStored looks at it:
    // start signed out, sign in, and the stored user triggers one more check.
    m_greetingChecked = true;
    if (!signedIn)
        co_return;
    const std::optional<UserModel> user
        = userDueForBirthdayGreeting(QDate::currentDate(), m_services.store);
    if (!user)
        co_return;
    QPointer<SelectedTabNotifier> selected = m_selected;
    // The sheet may call this later, so it holds a guarded pointer to the notifier and not the
    // screen.
    std::function<void()> selectProfile = [selected] {
        if (selected)
            selected->setValue(profileTabIndex);
    };
    UserModel greeted = *user;
    co_await showBirthdayGreetingModal(
        this, std::move(selectProfile), std::move(greeted), m_services.store);
}

} // namespace zuvo
