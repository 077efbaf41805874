/*
 * Shows an episode's download page as one of three pages in a stacked layout: a spinner, a no-link
 * message with a retry button, or links grouped by server. The first show event sends the request
 * to the bloc, and the states that come back run render, which picks the page. The spinner and
 * no-link pages are built once in the constructor and kept, while the page in m_links belongs to a
 * single state and is thrown away at the next. downloadGroupsFor decides from the request address
 * which server groups appear.
 */
#include "features/download/download_screen.h"

#include "constants/app_constant.h"
#include "core/extension/extensions.h"
#include "core/widgets/zuvo_app_bar.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_svg.h"
#include "core/widgets/zuvo_text.h"
#include "features/download/bloc/download_bloc.h"
#include "features/download/widgets/download_item.h"
#include "style/app_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace zuvo {

namespace {

constexpr int kPagePadding = 16;
constexpr int kGroupPadding = 16;
constexpr int kGroupRadius = 16;
constexpr int kHeaderGap = 8;
constexpr int kNoticeIcon = 24;

// A substring test: the mirror's host may stand anywhere in the address.
bool names(const QString &address, const QString &mirror)
{
    return address.contains(AppConstant::mirrorHost(mirror));
}

// A rounded box in the surface colour, optionally bordered.
class RoundedBox : public QWidget
{
public:
    // The border is a function rather than a colour, so it is worked out again at each paint and
    // follows the current style. An empty function means no border.
    RoundedBox(std::function<QColor(const StyledCVontext &)> border, QWidget *parent)
        : QWidget(parent)
        , m_border(std::move(border))
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const StyledCVontext ctx(this);
        QPainterPath shape;
        // The 1 pixel pen is centred on the path, so the path is moved in by half a pixel to keep
        // the stroke inside the widget. At a width of 100 it runs from 0.5 to 99.5 and the stroke
        // covers 0 to 100.
        shape.addRoundedRect(
            QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kGroupRadius, kGroupRadius);
        painter.fillPath(shape, ctx.colors().surface());
        if (m_border)
            painter.strokePath(shape, QPen(m_border(ctx), 1));
    }

private:
    std::function<QColor(const StyledCVontext &)> m_border;
};

} // namespace

// Chooses the groups by the mirror the address names. Servers 1 and 2 form one pair, 4 and 5 the
// other, and naming either member brings up both. The third server has no group of its own and
// brings up all four. An address that names none of them gives an empty list, which leaves the
// notice alone on the link page.
QList<DownloadGroup> downloadGroupsFor(const QString &jsonPlayer)
{
    // The numbers shown to the user run across two lists: servers supplies 1 and 5, freeServers
    // supplies 2 and 4.
    const QString first = AppConstant::servers.value(0);
    const QString fifth = AppConstant::servers.value(1);
    const QString second = AppConstant::freeServers.value(0);
    const QString fourth = AppConstant::freeServers.value(1);
    const QList<DownloadGroup> firstPair { { 1, first, true }, { 2, second, false } };
    const QList<DownloadGroup> secondPair { { 4, fourth, false }, { 5, fifth, false } };
    if (names(jsonPlayer, AppConstant::thirdServer))
        return firstPair + secondPair;
    if (names(jsonPlayer, first) || names(jsonPlayer, second))
        return firstPair;
    if (names(jsonPlayer, fourth) || names(jsonPlayer, fifth))
        return secondPair;
    return {};
}

DownloadScreen::DownloadScreen(
    QString title, QString jsonPlayer, std::shared_ptr<DownloadBloc> bloc, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
    , m_jsonPlayer(std::move(jsonPlayer))
    , m_bloc(std::move(bloc))
{
    setObjectName(QStringLiteral("downloadScreen"));
    m_stack = new QStackedLayout(this);
    // A centred ring while the links load.
    m_loading = new QWidget(this);
    m_loading->setObjectName(QStringLiteral("downloadLoading"));
    auto *loading = new QVBoxLayout(m_loading);
    loading->addWidget(new ZuvoProgressSpinner(m_loading), 0, Qt::AlignCenter);
    m_stack->addWidget(m_loading);

    m_noLink = new QWidget(this);
    m_noLink->setObjectName(QStringLiteral("downloadNoLink"));
    auto *column = new QVBoxLayout(m_noLink);
    column->setSpacing(16);
    column->addStretch(1);
    // Persian in both languages.
    auto *none = new ZuvoText(
        AppLocalizations::persian().downloadNoLinks(),
        [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, m_noLink);
    none->setAlignment(Qt::AlignCenter);
    column->addWidget(none);
    ZuvoContainedButtonConfig retry;
    retry.size = ZuvoContainedSize::medium;
    retry.fitContent = true;
    // The button adds no ownership of the bloc through its callback; a press after the bloc is
    // gone does nothing.
    std::weak_ptr<DownloadBloc> weak = m_bloc;
    const QString address = m_jsonPlayer;
    retry.onPressed = [weak, address] {
        if (const auto bloc = weak.lock())
            bloc->add(DownloadRequestEvent { address });
    };
    m_tryAgain = new ZuvoContainedButton(retry, m_noLink);
    m_tryAgain->setObjectName(QStringLiteral("downloadTryAgain"));
    column->addWidget(m_tryAgain, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_stack->addWidget(m_noLink);

    // Has to follow the creation of m_tryAgain, which refreshTexts uses without a null check. This
    // call also gives the button its first label.
    refreshTexts();
    // States are never equal: every state the holder emits rebuilds the page.
    m_bloc->selectWith([](const DownloadState &state) { return state; }, this,
        [this](const DownloadState &) { render(); });
}

void DownloadScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it is shown again, so the flag limits the automatic
    // request to the first one. Later requests from this page come from the retry button.
    if (!m_requested) {
        m_requested = true;
        m_bloc->add(DownloadRequestEvent { m_jsonPlayer });
    }
}

void DownloadScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refreshTexts();
}

void DownloadScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StyledCVontext(this).colors().background());
}

void DownloadScreen::refreshTexts()
{
    // Starts from a copy of the current config, so the size, the fit and the press callback
    // survive a change of label.
    ZuvoContainedButtonConfig retry = m_tryAgain->config();
    const QString text = StyledCVontext(this).texts().tryAgain();
    // Language and locale events both lead here; an unchanged label skips the setConfig call.
    if (retry.text != text) {
        retry.text = text;
        m_tryAgain->setConfig(retry);
    }
}

// Brings the stack in line with the bloc's current state. Loading is tested first, because a
// loading state can still carry links from an earlier request. The error is not consulted: whether
// links exist and a user is stored decides between the other two pages.
void DownloadScreen::render()
{
    const DownloadState &state = m_bloc->state();
    if (m_links) {
        m_stack->removeWidget(m_links);
        // deleteLater waits until control is back in the event loop, in case code of the old page
        // is still on the call stack. Clearing m_links lets items() and groupTitles() report
        // nothing while no link page exists.
        m_links->deleteLater();
        m_links = nullptr;
    }
    if (state.loading) {
        m_view = View::loading;
        m_stack->setCurrentWidget(m_loading);
        return;
    }
    // Links are only handed out with the user's name on them.
    const std::optional<QString> encoded
        = state.hasLinks() ? m_bloc->encodedUsername() : std::nullopt;
    // Missing links and a missing stored user end on the same page; the message does not tell them
    // apart.
    if (!encoded) {
        m_view = View::noLink;
        m_stack->setCurrentWidget(m_noLink);
        return;
    }
    m_view = View::links;
    buildLinks(*encoded);
}

void DownloadScreen::buildLinks(const QString &encoded)
{
    m_links = new QWidget(this);
    m_links->setObjectName(QStringLiteral("downloadLinks"));
    auto *outer = new QVBoxLayout(m_links);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    ZuvoAppBarConfig bar;
    bar.title = m_title;
    bar.subtitle = StyledCVontext(this).texts().downloadTitle();
    bar.showBack = true;
    outer->addWidget(new ZuvoAppBar(std::move(bar), m_links));

    auto *scroll = new QScrollArea(m_links);
    scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the width of the viewport, so the long notice wraps instead of being cut off,
    // as there is no horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget(scroll);
    page->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    column->setSpacing(kPagePadding);
    column->addWidget(buildNotice(page));
    for (const DownloadGroup &group : downloadGroupsFor(m_jsonPlayer))
        column->addWidget(buildGroup(group, encoded, page));
    // Takes up the spare height, so that a short list stays at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(page);
    // With the fill off for both page and viewport, the background painted by paintEvent shows
    // through.
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    m_stack->addWidget(m_links);
    m_stack->setCurrentWidget(m_links);
}

QWidget *DownloadScreen::buildNotice(QWidget *parent)
{
    auto *box = new RoundedBox(
        [](const StyledCVontext &c) {
            QColor border = c.colors().warning();
            border.setAlphaF(0.2);
            return border;
        },
        parent);
    box->setObjectName(QStringLiteral("downloadNotice"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(kGroupPadding, kGroupPadding, kGroupPadding, kGroupPadding);
    row->setSpacing(12);
    ZuvoSvgOptions icon;
    icon.size = kNoticeIcon;
    icon.color = StyledCVontext(parent).colors().warning();
    row->addWidget(
        new ZuvoSvg(QStringLiteral("assets/icons/danger.svg"), icon, box), 0, Qt::AlignTop);
    auto *text = new ZuvoText(
        StyledCVontext(parent).texts().downloadPageNotice(),
        [](const StyledCVontext &c) { return c.textStyle().body(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, box);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    return box;
}

QWidget *DownloadScreen::buildGroup(
    const DownloadGroup &group, const QString &encodedUsername, QWidget *parent)
{
    auto *box = new RoundedBox({}, parent);
    box->setObjectName(QStringLiteral("downloadGroup"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(kGroupPadding, kGroupPadding, kGroupPadding, kGroupPadding);
    column->setSpacing(0);
    const QString title = StyledCVontext(parent).texts().server(group.serverNumber);
    column->addWidget(new DownloadItemHeader(title, group.halfPrice, box));
    column->addSpacing(kHeaderGap);
    // Dereferenced without a check: render gets here after hasLinks() returned true, which implies
    // that a model is present.
    const HardsubPlayerModel &links = *m_bloc->state().hardsubPlayerModel;
    // Each entry is a map used as a pair: { "720p": address } becomes an item with the label
    // "720p" and that address. firstKey() and first() need an entry that is not empty, and with
    // several keys they would take the lowest in sort order.
    for (const QMap<QString, QString> &entry : links.listQualityWithDl(group.mirror))
        column->addWidget(new DownloadItem(entry.firstKey(), entry.first(), encodedUsername, box));
    return box;
}

QList<DownloadItem *> DownloadScreen::items() const
{
    // findChildren searches the whole tree below m_links, which is needed because the items sit
    // inside the group boxes of the scrolled page.
    return m_links ? m_links->findChildren<DownloadItem *>() : QList<DownloadItem *>();
}

// Reads the titles back from the header widgets, so it reports what the page was built with rather
// than working the groups out again.
QStringList DownloadScreen::groupTitles() const
{
    QStringList titles;
    if (!m_links)
        return titles;
    for (const DownloadItemHeader *header : m_links->findChildren<DownloadItemHeader *>())
        titles << header->titleText()->text();
    return titles;
}

} // namespace zuvo
