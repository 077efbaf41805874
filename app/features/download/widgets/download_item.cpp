/*
 * Builds the download page's group title, with its optional badge, and the row that offers one
 * link. The row composes its address once, in its constructor. The shown text, a left click on it
 * and the copy button all start from that string, so the shortened text on screen never reaches
 * the browser or the clipboard. What depends on the surroundings is filled in again later: the
 * header rereads its badge's text and colour when shown or when the language changes, and the row
 * cuts its link anew on each resize.
 */
#include "features/download/widgets/download_item.h"

#include "core/extension/extensions.h"
#include "core/extension/url_actions.h"
#include "core/utils/detach.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_icon_button.h"
#include "core/widgets/zuvo_text.h"
#include "style/app_colors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <algorithm>

namespace zuvo {

// Joins the parts as they are, without escaping, so the name has to arrive encoded: "a/b" and "eA"
// give "a/b?eA.mp4".
QString downloadFinalUrl(const QString &link, const QString &encodedUsername)
{
    return link + QLatin1Char('?') + encodedUsername + QStringLiteral(".mp4");
}

DownloadItemHeader::DownloadItemHeader(QString title, bool halfPrice, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_title = new ZuvoText(
        title, [](const StyledCVontext &c) { return c.textStyle().title(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
    m_title->setObjectName(QStringLiteral("downloadGroupTitle"));
    row->addWidget(m_title, 1);
    if (halfPrice) {
        ZuvoContainedButtonConfig badge;
        badge.size = ZuvoContainedSize::verySmall;
        badge.type = ZuvoContainedType::secondary;
        badge.fitContent = true;
        m_badge = new ZuvoContainedButton(badge, this);
        m_badge->setObjectName(QStringLiteral("halfPriceBadge"));
        row->addWidget(m_badge, 0, Qt::AlignVCenter);
    }
    refreshTexts();
}

// The language or the colours may have changed since the last pass, for instance while the header
// was hidden.
void DownloadItemHeader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refreshTexts();
}

void DownloadItemHeader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        refreshTexts();
}

// Called often, so it compares before it writes. Without a badge nothing is left to do, because
// the title comes in ready-made.
void DownloadItemHeader::refreshTexts()
{
    if (!m_badge)
        return;
    ZuvoContainedButtonConfig badge = m_badge->config();
    // Green in both themes: a one-colour fill.
    const QColor green = StyledCVontext(this).colors().success();
    QLinearGradient fill(0, 0, 1, 0);
    fill.setColorAt(0, green);
    fill.setColorAt(1, green);
    // Stops compare by position and colour, so a fresh gradient with the same green counts as
    // equal. This has to be worked out before badge.gradient is overwritten below.
    const bool sameFill = badge.gradient && badge.gradient->stops() == fill.stops();
    badge.isGradient = true;
    badge.gradient = fill;
    const QString text = StyledCVontext(this).texts().downloadHalfPriceInternet();
    if (badge.text == text && sameFill)
        return;
    badge.text = text;
    m_badge->setConfig(badge);
}

DownloadItem::DownloadItem(QString quality, QString link, QString encodedUsername, QWidget *parent)
    : QWidget(parent)
    , m_quality(std::move(quality))
    , m_finalUrl(downloadFinalUrl(link, encodedUsername))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(12);
    // Reads the member, since the parameter was moved from in the initialiser list.
    auto *label = new ZuvoText(
        m_quality, [](const StyledCVontext &c) { return c.textStyle().bodyStrong(); },
        [](const StyledCVontext &c) { return c.colors().textPrimary(); }, this);
    row->addWidget(label);
    m_link = new ZuvoText(
        m_finalUrl, [](const StyledCVontext &c) { return c.textStyle().body(); },
        [](const StyledCVontext &c) { return c.colors().textSecondary(); }, this);
    m_link->setObjectName(QStringLiteral("downloadLink"));
    // A link reads left to right in either language, on one line.
    m_link->setLayoutDirection(Qt::LeftToRight);
    m_link->setWordWrap(false);
    m_link->setMinimumWidth(40);
    // Ignored lets the layout squeeze the label below its text's width, down to the 40 pixels
    // above; otherwise a long link would force the row wider.
    m_link->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_link->setCursor(Qt::PointingHandCursor);
    m_link->installEventFilter(this);
    row->addWidget(m_link, 1);
    ZuvoIconButtonConfig copy;
    copy.svgAsset = QStringLiteral("assets/icons/copy.svg");
    // The button is the row's own child: a tap reaches a live row.
    copy.onTap = [this] { detach(UrlActions::copy(m_finalUrl, this), "copy a download link"); };
    m_copy = new ZuvoIconButton(copy, this);
    m_copy->setObjectName(QStringLiteral("copyLink"));
    row->addWidget(m_copy);
}

QWidget *DownloadItem::linkText() const
{
    return m_link;
}

bool DownloadItem::eventFilter(QObject *watched, QEvent *event)
{
    // Cutting starts from the full link and not from the shown text, so a row that grows gets its
    // characters back. A label 41 wide has 39 pixels for text.
    if (watched == m_link && event->type() == QEvent::Resize) {
        // One line cut with an ellipsis at the end of the link.
        const QString shown = m_link->fontMetrics().elidedText(
            m_finalUrl, Qt::ElideRight, std::max(0, m_link->width() - 2));
        // Setting a text can cause another layout pass, so an equal one is left alone.
        if (m_link->QLabel::text() != shown)
            m_link->QLabel::setText(shown);
    }
    if (watched == m_link && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        detach(UrlActions::openBrowser(m_finalUrl, this), "open a download link");
        // The click ends here, while a resize goes on to the label.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zuvo
